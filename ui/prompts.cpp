#include <cstring>

#include "ui/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

bool gBoxOpen = false;

int BoxRow() { return std::min(promptBase - 1, screenRows - 2); }

// Takes the box's own entry out of the panel list (it need not be the newest).
void RemoveBoxPanel(int r) {
  unsigned char* p = PanelList();
  int i = 0;
  while (i < 8 && p[i * 4] != 0 && p[i * 4] != 5) ++i;
  while (i < 8 && p[i * 4] != 0 && p[i * 4 + 3] != r + 2) ++i;
  if (i >= 8 || p[i * 4] == 0) return;
  PaintPanel(p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3], false);
  std::memmove(p + i * 4, p + i * 4 + 4, 33 - (i * 4 + 4));
  p[32] = 0;
}

}  // namespace

bool AskKeyOpen() { return gBoxOpen; }

void AskKey(const Text& message, char& mode) {
  int cx = WhereX(), cy = WhereY(), shape = CursorShape();
  int r = BoxRow();
  // A message of two lines (divided by LF, which no Shift-JIS character holds)
  // takes one row more above; the rows saved and given back are the same.
  size_t lf = message.find('\n');
  Text msg = CutText(lf == Text::npos ? message : message.substr(lf + 1), 80);
  Text first = lf == Text::npos ? Text() : CutText(message.substr(0, lf), 80);
  const int top = first.empty() ? r : r - 1;
  if (!gBoxOpen) SaveToBackPage(3, r - 1, 77, r + 2);
  else RemoveBoxPanel(r);  // the standing box is drawn over; its panel goes with it
  OpenWindow(5, top, 76, r + 2, "", "", 1);
  PushPanel(5, top, 76, r + 2);
  FillAttr(5, top + 1, 76, r + 1, colourSlot[5]);
  if (!first.empty()) PutText(10, r, first);
  PutText(10, r + 1, msg);
  Beep(50);
  gBoxOpen = false;
  if (mode == 'W') {
    SetCursorShape(0);
    WaitSeconds(1);
    SetCursorShape(shape);
  } else if (mode == 'R') {
    gBoxOpen = true;
    return;
  } else {
    GotoXY(11 + static_cast<int>(msg.size()), r + 1);
    SetCursorShape(1);
    helpLocked = true;
    mode = static_cast<char>(WaitKey());
    GotoXY(cx, cy);
    SetCursorShape(shape);
    helpLocked = false;
  }
  PopPanel();
  RestoreFromBackPage(3, r - 1, 77, r + 2);
  RepaintPanels();
}

void CloseAskKey() {
  if (!gBoxOpen) return;
  int r = BoxRow();
  RestoreFromBackPage(3, r - 1, 77, r + 2);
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
