/*
 * Edits one setting in the items' rule lines: input type, allowed characters, warning sound or
 * jumps. The functions at the end call RunRuleEditor with a kind, which decides the window and the
 * sort of step. RunRuleEditor copies the rule lines into a RuleEditor and repeats SingleKeyStep
 * for settings chosen by one key, or TextFieldStep for typed ones. A step stores its change in the
 * copy and returns an EditorStep; the loop alone moves the cursor, commits or ends.
 */
#include "design/rule_editors.h"

#include <algorithm>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/rule_line.h"
#include "design/design_state.h"
#include "entry/item_label.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

enum RuleKind { kInputType, kAllowed, kSound, kJump };

// x1 to y2 is the whole window, while firstRow and rows are the part that lists items and scrolls.
struct EditorLayout {
  int help, guide;
  int x1, y1, x2, y2;
  const char* title;
  int firstRow, rows;
};

EditorLayout LayoutOf(RuleKind kind) {
  switch (kind) {
    case kInputType: return {kHelp24InputTypes, 3, 12, 10, 75, 23, " 入力文字種自動切り替え指定 ", 10, 14};
    case kAllowed: return {kHelp25AllowedCharacters, 4, 2, 10, 79, 23, " 入力許可文字 ( 指定なし=自由 ) ", 10, 14};
    case kSound: return {kHelp26Sounds, 5, 12, 10, 74, 23, " 警 告 音 設 定 ", 10, 14};
    case kJump: break;
  }
  // The jump list starts at row 13 and has 11 rows, to 23: the window's first three rows are left
  // out of the scrolling, as the example of the notation stands on row 11.
  return {kHelp27Jumps, 6, 12, 10, 75, 23, " 条件ジャンプ指定 ", 13, 11};
}

Text InputTypeShown(char type) {
  switch (type) {
    case 'N': return "normal     ";
    case 'R': return "ﾛｰﾏ字→漢字";
    case 'K': return "かな →漢字";
    case 'h': return "ﾛｰﾏ字→ｶﾀｶﾅ";
    default: return "";
  }
}

Text SettingShown(RuleKind kind, const Text& rule) {
  switch (kind) {
    case kInputType: return InputTypeShown(RuleInputType(rule));
    case kAllowed: return AllowedChars(rule);
    case kSound: return RuleSoundOn(rule) ? "Sound On" : "        ";
    case kJump: break;
  }
  return JumpSpec(rule);
}

// What the user's key did to the editor.
enum EditorStep { kStay, kPrevious, kNext, kCommit, kQuit, kOutOfMemory };

struct RuleEditor {
  RuleKind kind;
  EditorLayout layout;
  ChainArray lines;  // the copies of items 1..itemCount
  int top = 1, current = 1;

  // With firstRow 13 and top 5, item 7 is on row 15. The result is a row of the list only for
  // items from top to top + rows - 1.
  int Row(int item) const { return layout.firstRow + item - top; }
  int LastRow() const { return layout.firstRow + layout.rows - 1; }
  int LabelEnd() const { return layout.x1 + Definition.nameWidth + 7; }

  void DrawLine(int item) const {
    Text line = item <= Definition.itemCount ? ItemLabel(item) + SettingShown(kind, GetChainText(lines[item])) : "";
    const size_t width = static_cast<size_t>(layout.x2 - layout.x1 + 1);
    line = CutText(line, width);
    line.resize(width, ' ');
    PutText(layout.x1, Row(item), line);
  }

  void DrawAll() const {
    for (int r = 0; r < layout.rows; ++r) DrawLine(top + r);
  }

  void BringIntoView() {
    while (current < top) {
      ScrollDown(layout.x1, layout.firstRow, layout.x2, LastRow(), 1);
      --top;
      DrawLine(top);
    }
    while (current > top + layout.rows - 1) {
      ScrollUp(layout.x1, layout.firstRow, layout.x2, LastRow(), 1);
      ++top;
      DrawLine(top + layout.rows - 1);
    }
  }

  bool Store(const Text& rule) {
    bool ok = true;
    SetChainText(lines[current], rule, ok);
    return ok;
  }
};

bool IsUp(int code) { return code == kKeyUp || code == 5; }
bool IsDown(int code) { return code == kKeyDown || code == 24; }

// One key of the input-type and warning-sound editors: the cursor after the label.
EditorStep SingleKeyStep(RuleEditor& e) {
  GotoXY(e.LabelEnd(), e.Row(e.current));
  int shape = CursorShape();
  SetCursorShape(1);
  int code;
  Text keyText;
  uint8_t ch;
  ReadKeyCode(code, keyText, ch);
  TakeKeyRest();  // the letter a function key leaves behind; keys typed after it stay
  SetCursorShape(shape);
  if (keyText == kEscKeyText) return kQuit;
  if (keyText == kShiftEnterKeyText || code == kKeyF10) return kCommit;
  if (IsUp(code)) return kPrevious;
  if (IsDown(code)) return kNext;
  // Turns the key code into 1 to 10 for F1 to F10 and 0 for other keys; this relies on consecutive
  // codes. F3 gives 3, and so the input type 'K' below.
  const int f = code >= kKeyF1 && code <= kKeyF10 ? code - kKeyF1 + 1 : 0;
  Text rule = GetChainText(e.lines[e.current]);
  if (e.kind == kInputType && f >= 1 && f <= 4) {
    SetRuleInputType(rule, "NRKh"[f - 1]);
    if (!e.Store(rule)) return kOutOfMemory;
    // The row is drawn here because kNext moves the cursor away from it. The sound branch ends in
    // kStay instead, and the main loop draws the current row again.
    e.DrawLine(e.current);
    return kNext;
  }
  if (e.kind == kSound && (f == 1 || f == 2)) {
    SetRuleSound(rule, f == 1);
    if (!e.Store(rule)) return kOutOfMemory;
  }
  return kStay;
}

Text TextFieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyUp}, int{kKeyDown}, 5, 24}) keys += KeyText(code) + '\xFF';
  return keys + kShiftEnterKeyText + '\xFF' + kFunctionKeyText;
}

// One field of the allowed-character and jump editors.
EditorStep TextFieldStep(RuleEditor& e) {
  const bool allowed = e.kind == kAllowed;
  const char open = allowed ? kAllowedOpen : kJumpOpen, close = allowed ? kAllowedClose : kJumpClose;
  // Both columns equal LabelEnd() for their window: x1 + nameWidth + 7, with x1 2 or 12. The
  // widths below keep the field inside the window: with nameWidth 20 the allowed characters run
  // from column 29 for at most 50, to 78, and the jumps from 39 for at most 37, to 75.
  const int column = allowed ? Definition.nameWidth + 9 : Definition.nameWidth + 19;
  const int most = allowed ? 70 - Definition.nameWidth : 57 - Definition.nameWidth;
  Text rule = GetChainText(e.lines[e.current]);
  const int width = RuleFieldWidth(rule, open, close, most);
  const int row = e.Row(e.current);
  Text keys;
  Text typed = DesignField(column, row, RuleField(rule, open, close), width, 1, TextFieldExitKeys(), keys);
  const Text key = keys.substr(0, 2);
  // ESC leaves before the typed text is stored, but the lines stored earlier are dropped with the
  // copy too.
  if (key == kEscKeyText) return kQuit;
  if (width == 1) {
    // No room left in the rule line: nothing typed here is kept.
    PutText(column, row, "  ");
  } else {
    SetRuleField(rule, open, close, typed);
    if (!e.Store(rule)) return kOutOfMemory;
  }
  e.DrawLine(e.current);
  if (key == kShiftEnterKeyText || (key == kFunctionKeyText && keys.size() > 2 && keys[2] == 'J')) return kCommit;
  if (key == KeyText(kKeyUp) || key == KeyText(5)) return kPrevious;
  if (key == KeyText(kKeyDown) || key == KeyText(24) || key == kEnterKeyText) return kNext;
  return kStay;
}

// While the allowed characters are edited, F1 to F3 type the characters asked
// for most; the guide line is kept as it is drawn while the keys change.
void ProgramAllowedKeys(bool on) {
  const int row = screenRows - 1;
  SaveToBackPage(1, row, 80, row);
  if (on) {
    SetFunctionKey(1, "0123456789");
    SetFunctionKey(2, "ABCDEF");
    SetFunctionKey(3, "-*/+=");
  } else {
    DefineProgramKeys();
  }
  ConsoleOut("\x1B[>1h");
  RestoreFromBackPage(1, row, 80, row);
}

void RunRuleEditor(RuleKind kind) {
  static RuleEditor e;  // 4 KB of chain heads: kept off the stack
  e = RuleEditor{kind, LayoutOf(kind), {}, 1, 1};
  helpPage = e.layout.help;
  const int n = Definition.itemCount;
  // Leaves before the window is opened or a line is copied, so there is nothing to undo.
  if (n == 0) return;
  ShowKeyGuide(e.layout.guide, 1);
  OpenDesignWindow(e.layout.x1, e.layout.y1, e.layout.x2, e.layout.y2, e.layout.title);
  if (kind == kJump) PutText(14, 11, "書式例：1 または 2 なら 10 番へ、3 なら 11 へ ･･ 12:10/3:11");

  ShowWorking();
  bool ok = true;
  // Stops at the first line that finds no memory; the editing is then skipped, and the lines
  // copied so far are freed at the end.
  for (int i = 1; i <= n && ok; ++i) SetChainText(e.lines[i], GetChainText(Definition.itemRules[i]), ok);
  EndWorking(0);
  if (!ok) ReportError(kMsg13NoMemory, 'K', "");

  if (ok) {
    // The changed function keys must be put back after the loop, so its exits are breaks: a return
    // from inside would leave F1 to F3 typing these characters elsewhere.
    if (kind == kAllowed) ProgramAllowedKeys(true);
    e.DrawAll();
    for (;;) {
      e.BringIntoView();
      e.DrawLine(e.current);
      EditorStep step = kind == kAllowed || kind == kJump ? TextFieldStep(e) : SingleKeyStep(e);
      if (step == kQuit) break;
      if (step == kOutOfMemory) {
        ReportError(kMsg13NoMemory, 'K', "");
        break;
      }
      if (step == kCommit) {
        // The edited lines change places with the Definition's: nothing is
        // allocated, so the commit cannot fail half way.
        ShowWorking();
        for (int i = 1; i <= n; ++i) std::swap(Definition.itemRules[i], e.lines[i]);
        EndWorking(0);
        break;
      }
      // The cursor stops at the first and last item; a step beyond them leaves it where it is.
      if (step == kPrevious && e.current > 1) --e.current;
      if (step == kNext && e.current < n) ++e.current;
    }
    if (kind == kAllowed) ProgramAllowedKeys(false);
  }
  // After a commit these are the Definition's former lines, otherwise the copies that were not
  // used.
  FreeChains(e.lines);
  ForgetChains(e.lines);
  CloseDesignWindow();
  ShowKeyGuide(0, 1);
}

}  // namespace

// Counts the characters the field may hold without taking the rule line over kRuleLineLimit. Text
// already in the field is replaced, so its length is added back; a field not there yet costs two
// characters for its open and close marks. With 30 characters left in the line, a field of 5 may
// grow to 35 and a new one may have 28, both cut to most. The result is at least 1, which
// TextFieldStep takes as no room.
int RuleFieldWidth(const Text& rule, char open, char close, int most) {
  const int length = static_cast<int>(rule.size());
  const bool opened = rule.find(open) != Text::npos;
  const int current = static_cast<int>(RuleField(rule, open, close).size());
  int width = kRuleLineLimit - length + (opened ? current : -2);
  width = std::min(width, most);
  return std::max(width, 1);
}

void EditInputTypes() { RunRuleEditor(kInputType); }
void EditAllowedChars() { RunRuleEditor(kAllowed); }
void EditWarningSound() { RunRuleEditor(kSound); }
void EditJumps() { RunRuleEditor(kJump); }
