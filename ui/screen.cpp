/*
 * Holds the screen state the program shares and draws straight into the planes of gScreen. Columns
 * and rows count from 1 and become one running cell index, tested against the plane before each
 * access. Characters and attributes are separate planes: PutText changes only the first, so colour
 * comes from FillAttr. SetLineMode sets the row counts that ClearWorkArea and the message rows
 * depend on.
 */
#include "ui/screen.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/text_screen.h"
#include "ui/console.h"

int screenRows = 25;
int promptBase = 23;
int startRows = 25;
int helpPage = kHelp0None;
bool helpLocked = false;
bool clockOff = true;
bool insertMode = true;
uint8_t startAttr = 0xE1;
Text tmpDirectory;
// The same values ResetInstallSettings derives from a startAttr of 0xE1; that call replaces them
// using the attribute found at start.
uint8_t colourSlot[14] = {0xE1, 0xED, 0xE1, 0xF1, 0xE9, 0xE1, 0xE5, 0xE9, 0, 0, 0, 0xE1, 0, 0};
int colourDepth = 16;

namespace {
int gLastClockSecond = -1;
void (*gClockTick)() = nullptr;
}

void PutText(int x, int y, const Text& text) {
  Text t = text.size() > 80 ? text.substr(0, 80) : text;
  // Writing goes on past column 80 into the next row; nothing is clipped, but we
  // never write outside the plane.
  int cell = (y - 1) * kScreenCols + (x - 1);
  for (size_t i = 0; i < t.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(t[i]);
    if (StartsCellPair(b)) {
      // When the cut at 80 bytes parts a pair, the trail counts as 0 and the character still takes
      // two cells.
      uint8_t trail = i + 1 < t.size() ? static_cast<uint8_t>(t[i + 1]) : 0;
      uint16_t l, r;
      DoubleCells(b, trail, &l, &r);
      if (cell >= 0 && cell < kScreenCells) gScreen.chars[cell] = l;
      if (cell + 1 >= 0 && cell + 1 < kScreenCells) gScreen.chars[cell + 1] = r;
      cell += 2;
      ++i;
    } else {
      if (cell >= 0 && cell < kScreenCells) gScreen.chars[cell] = SingleCell(b);
      ++cell;
    }
  }
}

void SetAttr(uint8_t a) { gScreen.consoleAttr = static_cast<uint16_t>((a & 0xFC) | kAttrShown); }

void BlockOp(int x1, int y1, int x2, int y2, int op, int value) {
  // Cells are addressed row after row, so a column 0 reaches the last cell of the
  // row above, as on the machine; indexes outside the plane are left alone.
  auto valid = [](int i) { return i >= 0 && i < kScreenCells; };
  auto idx = [](int x, int y) { return (y - 1) * kScreenCols + (x - 1); };
  switch (op) {
    case kScrollUp: {
      int n = value;
      // Copied from the top down so that no row is overwritten before it is read. With rows 2 to
      // 10 and n = 3, rows 2 to 7 take rows 5 to 10 and rows 8 to 10 become 0. Attributes stay in
      // place. n must not exceed the height of the block, since clearing starts at y2 - n + 1.
      for (int y = y1; y <= y2 - n; ++y)
        for (int x = x1; x <= x2; ++x)
          if (valid(idx(x, y)) && valid(idx(x, y + n))) gScreen.chars[idx(x, y)] = gScreen.chars[idx(x, y + n)];
      for (int y = y2 - n + 1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
          if (valid(idx(x, y))) gScreen.chars[idx(x, y)] = 0;
      break;
    }
    case kScrollDown: {
      int n = value;
      // The mirror of kScrollUp: from the bottom up, for the same reason.
      for (int y = y2; y >= y1 + n; --y)
        for (int x = x1; x <= x2; ++x)
          if (valid(idx(x, y)) && valid(idx(x, y - n))) gScreen.chars[idx(x, y)] = gScreen.chars[idx(x, y - n)];
      for (int y = y1; y < y1 + n; ++y)
        for (int x = x1; x <= x2; ++x)
          if (valid(idx(x, y))) gScreen.chars[idx(x, y)] = 0;
      break;
    }
    case kFillChar:
    case kFillAttr:
    case kSaveToBackPage:
    case kRestoreFromBackPage:
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
          int i = idx(x, y);
          if (!valid(i)) continue;
          if (op == kFillChar) gScreen.chars[i] = static_cast<uint16_t>(value);
          else if (op == kFillAttr) gScreen.attrs[i] = static_cast<uint16_t>(value);
          else if (op == kSaveToBackPage) {
            // There is one back page, and cells keep their position in it: saving an area again
            // replaces what was saved there before.
            gScreen.backChars[i] = gScreen.chars[i];
            gScreen.backAttrs[i] = gScreen.attrs[i];
          } else {
            gScreen.chars[i] = gScreen.backChars[i];
            gScreen.attrs[i] = gScreen.backAttrs[i];
          }
        }
      break;
    default: break;
  }
}

// Row 1 and the last n rows stay: with 25 rows and n = 2, rows 2 to 23 are cleared.
void ClearWorkArea(int n) {
  FillChar(1, 2, 80, screenRows - n, 32);
  FillAttr(1, 2, 80, screenRows - n, colourSlot[0]);
  GotoXY(1, 2);
}

// Takes 19, 20, 24 or 25 and ignores other values. 19 and 24 leave the last row of the 20 or 25
// line mode undrawn; promptBase becomes 18 or 23.
void SetLineMode(int r) {
  if (r == 19 || r == 20) ConsoleOut("\x1B[>3h");
  else if (r == 24 || r == 25) ConsoleOut("\x1B[>3l");
  else return;
  if (r == 19 || r == 24) ConsoleOut("\x1B[>1l");
  else ConsoleOut("\x1B[>1h");
  gScreen.lineMode = r < 24 ? 20 : 25;
  if (gScreen.cursorY > gScreen.lineMode) gScreen.cursorY = gScreen.lineMode;
  screenRows = r;
  promptBase = ((r + 1) / 5) * 5 - 2;
}

void SetCursorShape(int kind) {
  if (kind < 0 || kind > 4) return;
  gScreen.cursorShape = kind;
}

int CursorShape() { return gScreen.cursorShape; }

void ShowClock() {
  if (clockOff) return;
  TimeOfDay t = CurrentTime();
  if (t.second == gLastClockSecond) return;
  // Stored before the tick runs, so a tick that calls ShowClock again within the same second
  // returns at once.
  gLastClockSecond = t.second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  PutText(72, 1, buf);
  if (gClockTick) gClockTick();
}

void SetClockTick(void (*tick)()) { gClockTick = tick; }
