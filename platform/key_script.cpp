/*
 * Turns the text of a key script into a list of steps, each a key press or a request for a screen
 * dump. The parser walks the text once: line breaks are skipped, a bracketed name goes to the
 * lookup, and everything else is decoded as UTF-8 and converted to Shift-JIS. A name the lookup
 * rejects is no error, because its "<" then goes through the plain character path.
 */
#include "platform/key_script.h"

#include <cstring>

#include "platform/sjis.h"

namespace {

struct NamedKey {
  const char* name;
  KeyPress key;
};

// Names match exactly, upper case included. LT lets a script type "<" even where the text after it
// would form a key name.
const NamedKey kNames[] = {
    {"ENTER", SpecialKey(PcKey::kReturn)},     {"ESC", SpecialKey(PcKey::kEsc)},
    {"BS", SpecialKey(PcKey::kBs)},            {"TAB", SpecialKey(PcKey::kTab)},
    {"UP", SpecialKey(PcKey::kUp)},            {"DOWN", SpecialKey(PcKey::kDown)},
    {"LEFT", SpecialKey(PcKey::kLeft)},        {"RIGHT", SpecialKey(PcKey::kRight)},
    {"INS", SpecialKey(PcKey::kIns)},          {"DEL", SpecialKey(PcKey::kDel)},
    {"HOME", SpecialKey(PcKey::kHomeClr)},     {"S-HOME", SpecialKey(PcKey::kHomeClr, kModShift)},
    {"HELP", SpecialKey(PcKey::kHelp)},        {"ROLLUP", SpecialKey(PcKey::kRollUp)},
    {"ROLLDOWN", SpecialKey(PcKey::kRollDown)}, {"S-ENTER", SpecialKey(PcKey::kReturn, kModShift)},
    {"SPACE", CharKey(" ")},                   {"LT", CharKey("<")},
};

bool Lookup(const std::string& name, ScriptStep& step) {
  if (name == "DUMP") {
    step.dump = true;
    return true;
  }
  for (const NamedKey& n : kNames)
    if (name == n.name) {
      step.key = n.key;
      return true;
    }
  // <F1>..<F10>, <S-F1>..<S-F10>
  std::string rest = name;
  uint8_t mods = 0;
  if (rest.rfind("S-", 0) == 0) {
    mods = kModShift;
    rest = rest.substr(2);
  }
  if (rest.size() >= 2 && rest[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return false;
      n = n * 10 + (rest[i] - '0');
      // Only F1..F10 exist; stopping here also keeps a long run of digits
      // (<F4444444444>, typed as it stands) from overflowing the number.
      if (n > 10) return false;
    }
    // F0 fails the range test and F01 the leading zero test. F10 gives n = 1, then 10, which is
    // kF1 + 9.
    if (n < 1 || n > 10 || (rest.size() > 2 && rest[1] == '0')) return false;
    step.key = SpecialKey(static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1), mods);
    return true;
  }
  // <C-A>..<C-Z>
  if (mods == 0 && name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'A' && name[2] <= 'Z') {
    // Control bytes count from 1, so C-C becomes 'C' - 'A' + 1 = 3.
    step.key = CharKey(std::string(1, static_cast<char>(name[2] - 'A' + 1)), kModCtrl);
    return true;
  }
  return false;
}

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error) {
  steps.clear();
  size_t pos = 0;
  int line = 1;
  while (pos < text.size()) {
    unsigned char c = text[pos];
    if (c == '\n' || c == '\r') {
      // Counting only the line feed makes a CR LF pair one line in error messages.
      if (c == '\n') ++line;
      ++pos;
      continue;
    }
    if (c == '\t') {
      ScriptStep step;
      step.key = SpecialKey(PcKey::kTab);
      steps.push_back(step);
      ++pos;
      continue;
    }
    if (c == '<') {
      size_t close = text.find('>', pos + 1);
      // Allows at most 11 characters between the brackets, enough for the longest name, ROLLDOWN.
      // On a failed lookup pos has not moved, so the "<" is typed below and the text after it is
      // parsed afresh.
      if (close != std::string::npos && close - pos <= 12) {
        ScriptStep step;
        if (Lookup(text.substr(pos + 1, close - pos - 1), step)) {
          steps.push_back(step);
          pos = close + 1;
          continue;
        }
      }
    }
    size_t start = pos;
    char32_t u = sjis::DecodeUtf8(text, pos);
    if (sjis::IsCombiningKanaMark(u)) {
      // Decomposed kana are typed as the composed character, as from a terminal.
      std::string none;
      bool typed = !steps.empty() && steps.back().key.key == PcKey::kChar && steps.back().key.mods == 0;
      // A mark that composes adds no step of its own; pos is already past it. After a special or
      // control key an empty text is passed, so that key stays untouched.
      if (sjis::ComposeTypedMark(typed ? steps.back().key.text : none, u)) continue;
    }
    std::string s = sjis::FromUnicode(u);
    if (s.empty() || u == 0xFFFD) {
      if (error)
        *error = "line " + std::to_string(line) + ": \"" + text.substr(start, pos - start) +
                 "\" has no Shift-JIS form";
      // The steps parsed before the bad character stay in the list, so a caller must go by the
      // result.
      return false;
    }
    ScriptStep step;
    step.key = CharKey(s);
    steps.push_back(step);
  }
  return true;
}
