#include "entry/item_rules.h"

#include "core/rule_line.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/settings.h"

namespace {

// Input front end modes: what each input type switches on before its field.
int ModeOfInputType(char type) {
  switch (type) {
    case 'R': return 1;   // romaji to kanji
    case 'K': return 2;   // kana to kanji
    case 'h': return 3;   // romaji to katakana
    default: return 0;    // "N" and anything else: the user's own setting stands
  }
}

constexpr int kInputOff = 5;

}  // namespace

void BeforeItemInput(const Text& rule) {
  if (RuleSoundOn(rule)) Beep(-30);
  int mode = ModeOfInputType(RuleInputType(rule));
  if (mode != 0) SetInputMode(mode);
}

void AfterItemInput(const Text& rule) {
  if (RuleInputType(rule) != 'N') SetInputMode(kInputOff);
}

bool CheckAllowedChars(const Text& rule, const Text& newText, const Text& storedAnswer) {
  if (newText == storedAnswer) return true;
  return TextAllowed(rule, newText);
}

int ApplyItemJump(const Text& rule, const Text& storedAnswer, const Text& exitKey, int itemCount) {
  if (exitKey.substr(0, 2) != kEnterKeyText) return 0;
  return JumpTarget(rule, storedAnswer, itemCount);
}
