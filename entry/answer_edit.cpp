#include "entry/answer_edit.h"

#include "core/definition.h"
#include "core/separator_rule.h"
#include "core/text_chain.h"
#include "entry/answer_refusal.h"
#include "entry/code_label_echo.h"
#include "entry/entry_screen.h"
#include "entry/item_rules.h"
#include "ui/bottom_row_note.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/menus.h"

bool EditAnswer(int item, int row, const Text& exitKeys, AnswerEdit& e) {
  e = AnswerEdit{};
  Text rule = GetChainText(Definition.itemRules[item]);
  Text stored = GetChainText(RecordBuffer[item]);
  BeforeItemInput(rule);
  BeginLabelEcho(EntryLabels(), item, 9);
  Text typed = InputField(AnswerColumn(), row, stored, AnswerWidth(), 1, exitKeys, e.keyResult);
  EndLabelEcho();
  AfterItemInput(rule);
  ClearBottomRowNote();
  e.answer = stored;
  // An answer longer than the field (one taken in from a CSV file) comes back cut
  // when the user merely passes through it; only a visible change replaces it.
  if (typed == AnswerAsShown(stored)) typed = stored;
  if (HoldsSeparator(typed, Definition.separator)) {
    Beep(-300);
    char mode = 'W';
    AskKey("項目間分離記号が含まれてはいけません", mode);
    return true;
  }
  bool allowed = CheckAllowedChars(rule, typed, stored);
  if (typed != stored) {
    bool ok = false;
    SetChainText(RecordBuffer[item], typed, ok);
    if (!ok) return false;
    e.answer = typed;
    e.changed = true;
  }
  if (!allowed) {
    ShowBottomRowNote(AllowedCharsReason(rule, typed));
    Beep(-300);
    return true;
  }
  e.accepted = true;
  return true;
}
