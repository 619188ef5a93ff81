/*
 * Shows a list of lines in a framed window and scrolls it by one line per key until ESC. The
 * screen beneath, the cursor shape and the panel are put aside first and given back in reverse
 * order at the end.
 */
#include "ui/text_viewer.h"

#include "ui/console.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

void TextViewer(int x, int y, int width, int height, const std::vector<Text>& lines, const Text& title) {
  int shape = CursorShape();
  SetCursorShape(0);
  int x2 = x + width - 1, y2 = y + height - 1;
  SaveRect(x, y, x2, y2);
  OpenWindow(x, y, x2, y2, title, "", 1);
  PushPanel(x, y, x2, y2);

  int count = 0;
  while (count < static_cast<int>(lines.size()) && !lines[count].empty()) ++count;
  // The last row carries the bottom line, so its text keeps the underline.
  auto write = [&](int line, int row) {
    SetAttr(row == y2 ? colourSlot[4] : colourSlot[2]);
    GotoXY(x + 1, row);
    ConsoleWrite(lines[line - 1]);
  };
  // Number of the line in the top row; row y + i shows line first + i.
  int first = 1;
  for (int i = 1; i <= height && i <= count; ++i) write(i, y + i - 1);

  for (;;) {
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    if (code == 24 || code == kKeyRollUp || code == kKeyDown) {
      if (first + height <= count) {
        ScrollUp(x, y, x2, y2, 1);
        write(first + height, y2);
        ++first;
      }
    } else if (code == 5 || code == kKeyRollDown || code == kKeyUp) {
      if (first > 1) {
        --first;
        ScrollDown(x, y, x2, y2, 1);
        write(first, y);
      }
    } else if (code == 27) {
      break;
    }
  }
  // Each exit from the loop must come through here, or the saved rectangle and the panel stay on
  // their stacks.
  SetAttr(colourSlot[0]);
  PopPanel();
  RestoreRect();
  SetCursorShape(shape);
}
