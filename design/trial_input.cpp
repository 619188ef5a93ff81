/*
 * Runs the new design's items as a small entry screen, with RecordBuffer as scratch space that is
 * emptied again on leaving. Each pass of the loop scrolls the current item into view, edits its
 * field between the rule and label-echo calls, checks and stores the text, and then lets a
 * refusal, ESC, a jump rule or a cursor key decide the next item, in that order.
 */
#include "design/trial_input.h"

#include <algorithm>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/text_chain.h"
#include "design/design_labels.h"
#include "design/design_state.h"
#include "entry/answer_refusal.h"
#include "entry/code_label_echo.h"
#include "entry/item_label.h"
#include "entry/item_rules.h"
#include "ui/bottom_row_note.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr int kLeft = 2, kTop = 8, kRight = 79, kBottom = 24;
constexpr int kRows = kBottom - kTop + 1;

// Column and width add up so that the field ends at column 78, inside the border: a name width of
// 20 gives column 29 and 50 columns.
int FieldColumn() { return Definition.nameWidth + 9; }
int FieldWidth() { return std::max(70 - Definition.nameWidth, 1); }

void DrawRow(int item, int top) {
  Text line;
  if (item <= Definition.itemCount)
    line = ItemLabel(item) + CutText(GetChainText(RecordBuffer[item]), static_cast<size_t>(FieldWidth()));
  line = CutText(line, kRight - kLeft + 1);
  line.resize(kRight - kLeft + 1, ' ');
  PutText(kLeft, kTop + item - top, line);
}

Text FieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyUp}, int{kKeyDown}, 5, 24}) keys += KeyText(code) + '\xFF';
  return keys;
}

}  // namespace

void TrialInput() {
  const int n = Definition.itemCount;
  if (n == 0) return;
  helpPage = kHelp29TrialInput;
  ForgetChains(RecordBuffer);
  OpenDesignWindow(kLeft, kTop, kRight, kBottom, " 試行入力 : データを入れてみてください ");
  const Text exits = FieldExitKeys();
  int top = 1, cur = 1;
  for (int i = 0; i < kRows; ++i) DrawRow(top + i, top);
  for (;;) {
    while (cur < top) {
      ScrollDown(kLeft, kTop, kRight, kBottom, 1);
      --top;
      DrawRow(top, top);
    }
    while (cur > top + kRows - 1) {
      ScrollUp(kLeft, kTop, kRight, kBottom, 1);
      ++top;
      DrawRow(top + kRows - 1, top);
    }
    const Text rule = GetChainText(Definition.itemRules[cur]);
    const Text stored = GetChainText(RecordBuffer[cur]);
    BeforeItemInput(rule);
    Text keys;
    BeginLabelEcho(designLabels, cur, 0);
    Text typed = InputField(FieldColumn(), kTop + cur - top, stored, FieldWidth(), 1, exits, keys);
    // Must run before any way out of this pass, or the echo would stay attached to the next input
    // field.
    EndLabelEcho();
    AfterItemInput(rule);
    ClearBottomRowNote();
    const bool allowed = CheckAllowedChars(rule, typed, stored);
    bool ok = true;
    // The text is stored even when it was refused, so the next pass offers it for correction.
    SetChainText(RecordBuffer[cur], typed, ok);
    if (!ok) {
      ReportError(kMsg13NoMemory, 'K', "");
      break;
    }
    if (!allowed) {
      ShowBottomRowNote(AllowedCharsReason(rule, typed));
      Beep(-300);
      continue;
    }
    const Text key = keys.substr(0, 2);
    if (key == kEscKeyText) break;
    // The target is taken as it is because continue skips the cursor step below; data entry sets
    // one less, since its key handling then adds one.
    if (int target = ApplyItemJump(rule, typed, keys, n); target > 0) {
      cur = target;
      continue;
    }
    if (key == KeyText(kKeyUp) || key == KeyText(5)) {
      if (cur > 1) --cur;
    } else if (cur < n) {
      ++cur;
    }
  }
  FreeChains(RecordBuffer);
  ForgetChains(RecordBuffer);
  CloseDesignWindow();
}
