/*
 * Keeps the screen cells under pop-up windows on a stack and draws the window frames. SaveRect
 * copies characters and attributes from gScreen into one shared cell store, and RestoreRect copies
 * the latest entry back and frees its cells. OpenWindow saves nothing itself, so a caller that
 * wants the background back calls SaveRect before it and RestoreRect afterwards, last opened
 * first.
 */
#include "ui/window_stack.h"

#include <cstdint>

#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace {

// Holds the widened rectangle, not the one the caller passed, and the slot of its first cell.
struct SavedRect {
  int x1, y1, x2, y2;
  int firstCell;
};

SavedRect gEntries[kSaveStackEntries + 1];  // 1..10
uint16_t gChars[kSaveStackCells + 1];
uint16_t gAttrs[kSaveStackCells + 1];
int gDepth = 1;     // number of the next entry
int gNextCell = 1;  // first free cell
// Saves refused for want of room. Their restores pop nothing, so the pairs of
// every other pop-up stay matched.
int gRefused = 0;

}  // namespace

bool SaveRect(int x1, int y1, int x2, int y2) {
  // The widening covers what OpenWindow may touch: the side lines, the title row and one more
  // cleared column on the left. 10,5 to 20,8 is stored as columns 8 to 21 and rows 4 to 8, 70
  // cells.
  int left = x1 > 1 ? x1 - 2 : x1 - 1;
  int top = y1 - 1, right = x2 + 1, bottom = y2;
  int width = right - left + 1, height = bottom - top + 1;
  // The store holds 10 entries and 4000 cells; a rectangle beyond either is refused
  // rather than written past the store.
  if (width <= 0 || height <= 0 || gDepth > kSaveStackEntries || gNextCell - 1 + width * height > kSaveStackCells) {
    ++gRefused;
    return false;
  }
  gEntries[gDepth] = {left, top, right, bottom, gNextCell};
  for (int row = top; row <= bottom; ++row)
    for (int c = 0; c < width; ++c) {
      int cell = (row - 1) * kScreenCols + (left - 1) + c;
      int slot = gNextCell + (row - top) * width + c;
      // The frame of a window at the screen's edge can reach outside the plane; such cells are
      // stored as 0 and skipped on restore, so both loops count slots alike.
      bool inPlane = cell >= 0 && cell < kScreenCells;
      gChars[slot] = inPlane ? gScreen.chars[cell] : 0;
      gAttrs[slot] = inPlane ? gScreen.attrs[cell] : 0;
    }
  gNextCell += width * height;
  ++gDepth;
  return true;
}

void RestoreRect() {
  if (gRefused > 0) {
    --gRefused;
    return;
  }
  --gDepth;
  if (gDepth < 1) {
    // A restore with nothing saved leaves the screen and the stack as they are.
    gDepth = 1;
    return;
  }
  const SavedRect& e = gEntries[gDepth];
  int left = e.x1, top = e.y1, right = e.x2, bottom = e.y2;
  // Frees the cells and is also the base of the slots read below, so it must be set before the
  // loop.
  gNextCell = e.firstCell;
  int width = right - left + 1;
  for (int row = bottom; row >= top; --row)
    for (int c = 0; c < width; ++c) {
      int cell = (row - 1) * kScreenCols + (left - 1) + c;
      int slot = gNextCell + (row - top) * width + c;
      if (cell < 0 || cell >= kScreenCells) continue;
      gScreen.chars[cell] = gChars[slot];
      gScreen.attrs[cell] = gAttrs[slot];
    }
}

// Forgets all saved rectangles without drawing them back.
void ResetSaveStack() {
  gRefused = 0;
  gDepth = 1;
  gNextCell = 1;
}

int SaveStackDepth() { return gDepth - 1; }

void OpenWindow(int x1, int y1, int x2, int y2, const Text& title, const Text& keyLine, int style) {
  Text t = title.size() > 80 ? title.substr(0, 80) : title;
  Text k = keyLine.size() > 80 ? keyLine.substr(0, 80) : keyLine;
  int L = x1 - 1, T = y1 - 1, R = x2 + 1, B = y2;
  int cx = WhereX(), cy = WhereY();
  if (style > 0) {
    int clearLeft = (L > 1 && style == 1) ? L - 1 : L;
    // Without a title the row above keeps its characters and only takes the line attribute.
    int clearTop = t.empty() ? y1 : T;
    FillChar(clearLeft, clearTop, R, B, 32);
    FillAttr(clearLeft, y1, x2, B, colourSlot[2]);
  }
  // The top line must not cut the side lines of windows underneath.
  for (int col = L; col <= x2; ++col) {
    if (col < 1 || col > kScreenCols || T < 1) continue;
    int i = CellIndex(col, T);
    gScreen.attrs[i] = (gScreen.attrs[i] & kAttrVLine) ? static_cast<uint16_t>(colourSlot[3] + 8) : colourSlot[4];
  }
  FillAttr(L, B, x2, B, colourSlot[4]);
  FillAttr(L, y1, L, B, colourSlot[3]);
  FillAttr(R, y1, R, B, colourSlot[3]);
  // Must come after the left side line, which also covers this corner.
  FillAttr(L, B, L, B, colourSlot[3] + 8);
  SetAttr(colourSlot[1]);
  if (!t.empty() && T >= 1) {
    GotoXY(x1, T);
    ConsoleWrite(t);
  }
  if (!k.empty()) {
    GotoXY(x1, B);
    ConsoleWrite(k);
  }
  SetAttr(colourSlot[4]);
  // A byte 1 in the key line marks a gap: it is overwritten with a blank in the bottom line's
  // attribute.
  for (size_t i = 0; i < k.size(); ++i)
    if (k[i] == 1) {
      int col = x1 + static_cast<int>(i);
      GotoXY(col, B);
      ConsoleWrite(" ");
    }
  SetAttr(colourSlot[0]);
  GotoXY(cx, cy);
}
