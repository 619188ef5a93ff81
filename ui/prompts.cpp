#include <vector>

#include "ui/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

bool gBoxOpen = false;
void (*gSink)(const std::vector<Text>&) = nullptr;
int gBoxTop = 0;   // the top row of the box left standing (one row higher for two lines)

int BoxRow() { return std::min(promptBase - 1, screenRows - 2); }

// Takes the box's own entry out of the panel list (it need not be the newest).
void RemoveBoxPanel(int r) { TakeOutPanel(5, r + 2); }

}  // namespace

bool AskKeyOpen() { return gBoxOpen; }

void SetMessageSink(void (*sink)(const std::vector<Text>&)) { gSink = sink; }

namespace {

// The box of AskKey: its last line on the usual message row, a line before it
// taking one row more above.
void ShowAskBox(const std::vector<Text>& lines, char& mode) {
  if (gSink) {
    gSink(lines);
    if (mode == 'K') mode = 27;
    return;
  }
  int cx = WhereX(), cy = WhereY(), shape = CursorShape();
  const int r = BoxRow();
  const int top = r + 1 - static_cast<int>(lines.size());
  // Only a box of one line is drawn over in place: its rows are those saved.
  if (gBoxOpen && (lines.size() > 1 || gBoxTop != r)) CloseAskKey();
  if (!gBoxOpen) SaveToBackPage(3, top - 1, 77, r + 2);
  else RemoveBoxPanel(r);  // the standing box is drawn over; its panel goes with it
  OpenWindow(5, top, 76, r + 2, "", "", 1);
  PushPanel(5, top, 76, r + 2);
  Text last;
  for (size_t i = 0; i < lines.size(); ++i) {
    last = CutText(lines[i], 80);
    FillAttr(5, top + 1 + static_cast<int>(i), 76, top + 1 + static_cast<int>(i), colourSlot[5]);
    PutText(10, top + 1 + static_cast<int>(i), last);
  }
  Beep(50);
  gBoxOpen = false;
  if (mode == 'W') {
    SetCursorShape(0);
    WaitSeconds(1);
    SetCursorShape(shape);
  } else if (mode == 'R') {
    gBoxOpen = true;
    gBoxTop = top;
    return;
  } else {
    GotoXY(11 + static_cast<int>(last.size()), r + 1);
    SetCursorShape(1);
    helpLocked = true;
    mode = static_cast<char>(WaitKey());
    TakeKeyRest();
    GotoXY(cx, cy);
    SetCursorShape(shape);
    helpLocked = false;
  }
  PopPanel();
  RestoreFromBackPage(3, top - 1, 77, r + 2);
  RepaintPanels();
}

}  // namespace

// A message of two lines is divided by LF, which no Shift-JIS character holds.
void AskKey(const Text& message, char& mode) {
  const size_t lf = message.find('\n');
  if (lf == Text::npos) {
    ShowAskBox({message}, mode);
  } else {
    ShowAskBox({message.substr(0, lf), message.substr(lf + 1)}, mode);
  }
}

void AskKey(const Text& message, const Text& second, char& mode) { ShowAskBox({message, second}, mode); }

bool ConfirmYes(const Text& message) {
  FlushKeys();
  return AskYes(message);
}

void CloseAskKey() {
  if (!gBoxOpen) return;
  int r = BoxRow();
  RestoreFromBackPage(3, gBoxTop - 1, 77, r + 2);
  RemoveBoxPanel(r);
  RepaintPanels();
  gBoxOpen = false;
}

void ShowWorking() {
  SaveRect(30, 11, 56, 13);
  OpenWindow(30, 11, 56, 13, "", "", 1);
  PushPanel(30, 11, 56, 13);
  PutText(32, 12, "作業中です");
}

void EndWorking(int seconds) {
  if (seconds > 0) {
    PutText(32, 12, "作業終了しました           ");
    WaitSeconds(seconds);
  }
  PopPanel();
  RepaintPanels();
  RestoreRect();
}
