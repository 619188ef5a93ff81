/*
 * Paints the pixel plane behind the text and remembers which window panels are raised on it. The
 * list is a short stack in gPanels: a push paints and enters a rectangle at the front, and a pop
 * or TakeOutPanel paints it as background and closes the gap. Text coordinates from 1 are turned
 * into pixels by RowHeight and eight pixels a column. The background, bands and title screen are
 * painted without touching the list, so RepaintPanels can raise its panels again afterwards.
 */
#include "ui/panels.h"

#include <cstdint>
#include <cstdlib>

#include "platform/display.h"
#include "platform/graphics_plane.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace {

// An entry whose x1 is 0 ends the list; the coordinates are kept as the bytes
// they were on the machine.
struct PanelEntry {
  uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
constexpr int kPanelEntries = 8;
PanelEntry gPanels[kPanelEntries];

// Entries from `from` on move one place towards the newest; the last place empties.
void CloseGap(int from) {
  for (int i = from; i + 1 < kPanelEntries; ++i) gPanels[i] = gPanels[i + 1];
  gPanels[kPanelEntries - 1] = PanelEntry{};
}

void PaintEntry(const PanelEntry& e, bool raised) { PaintPanel(e.x1, e.y1, e.x2, e.y2, raised); }

const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

}  // namespace

// Either height fills the 400 pixel lines: 25 rows of 16 or 20 rows of 20.
int RowHeight() { return screenRows >= 24 ? 16 : 20; }

void PaintPanel(int x1, int y1, int x2, int y2, bool raised) {
  int h = RowHeight();
  if (raised) GrSetFill(kSolid, colourSlot[10]);
  else GrSetFill(kChecker, colourSlot[9]);
  // The bar reaches five pixels left of column x1 and three right of x2, but keeps to the rows
  // exactly: columns 10 to 20 give x 67 to 162.
  GrBar(8 * x1 - 13, (y1 - 1) * h, 8 * x2 + 2, h * y2 - 1);
}

void PushPanel(int x1, int y1, int x2, int y2) {
  PaintPanel(x1, y1, x2, y2, true);
  // Moving from the old end forward keeps an entry from being overwritten before it is copied. x1
  // must not be 0, which would end the list here.
  for (int i = kPanelEntries - 1; i > 0; --i) gPanels[i] = gPanels[i - 1];
  gPanels[0] = PanelEntry{static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                          static_cast<uint8_t>(y2)};
}

void PopPanel() {
  if (gPanels[0].x1 == 0) return;
  // Only this rectangle is painted; panels it overlapped are not redrawn.
  PaintEntry(gPanels[0], false);
  CloseGap(0);
}

void RepaintPanels() {
  for (int i = 0; i < kPanelEntries && gPanels[i].x1 != 0; ++i) PaintEntry(gPanels[i], true);
}

void ClearPanels() {
  for (PanelEntry& e : gPanels) e = PanelEntry{};
}

std::vector<PanelRect> PanelRects() {
  std::vector<PanelRect> rects;
  for (int i = 0; i < kPanelEntries && gPanels[i].x1 != 0; ++i)
    rects.push_back({gPanels[i].x1, gPanels[i].y1, gPanels[i].x2, gPanels[i].y2});
  return rects;
}

bool TakeOutPanel(int x1, int y2) {
  int i = 0;
  while (i < kPanelEntries && gPanels[i].x1 != 0 && gPanels[i].x1 != x1) ++i;
  while (i < kPanelEntries && gPanels[i].x1 != 0 && gPanels[i].y2 != y2) ++i;
  // The bound is tested first, since a full list has no empty entry to stop the searches.
  if (i >= kPanelEntries || gPanels[i].x1 == 0) return false;
  PaintEntry(gPanels[i], false);
  CloseGap(i);
  return true;
}

void PaintBackground() {
  GrSetViewport(0, 0, 639, 399);
  GrSetBackground(colourSlot[8]);
  // One pixel line below the top of the last text row: 24 * 16 + 1 or 19 * 20 + 1.
  int edge = screenRows >= 24 ? 385 : 381;
  GrSetFill(kChecker, colourSlot[9]);
  GrBar(0, 0, 639, edge);
  GrSetSolidFill(colourSlot[8] >= 2 ? 1 : 0);
  GrBar(0, edge, 639, 399);
}

void PaintBands(int top) {
  if (top > 0) top = 15;
  bool eight = colourDepth == 8;
  int titleColour = eight ? 7 : 15;
  int bottomColour = colourSlot[8] == 0 ? 0 : (eight ? 1 : 8);
  bool twenty = screenRows < 24;
  int bottomStart = twenty ? 380 : 384;
  int titleEnd = twenty ? 17 : 15;
  if (!twenty) {
    GrSetFill(kChecker, colourSlot[9]);
    GrBar(0, 380, 639, 384);
    GrBar(0, 15, 639, 17);
  }
  GrSetSolidFill(bottomColour);
  GrBar(0, bottomStart, 639, 399);
  GrSetSolidFill(titleColour);
  GrBar(0, top, 639, titleEnd);
  GrLine(0, titleEnd, 639, titleEnd);
}

void PaintTitleScreen(const Text& title, const Text& statusLine, int mode) {
  ClearWorkArea(1);
  GrSetColour(1);
  PaintBands(mode);
  if (mode == 0) {
    // Centred at 16 pixels a byte: a title of 20 bytes starts at 160.
    int x = (640 - 16 * static_cast<int>(title.size())) / 2;
    GrStrokeText(x, -4, title, 4, 1, 1, 1, 2);
  }
  FillAttr(1, 1, 80, 1, 33);
  // Dashes go on in pairs, so the result is 72 or 73 bytes and ends by column 77; a longer text is
  // written as it is.
  Text s = statusLine;
  while (s.size() < 72) s = "-" + s + "-";
  SetAttr(161);
  GotoXY(5, screenRows);
  ConsoleWrite(s);
  SetAttr(colourSlot[0]);
  GotoXY(1, 1);
}

void InitGraphics() {
  Display& d = CurrentDisplay();
  if (!d.Open()) {
    ConsoleWriteLine("ｸﾞﾗﾌｨｯｸﾄﾞﾗｲﾊﾞｰｴﾗｰ");
    std::exit(0);
  }
  // Both copies of the depth are set together; PaintBands picks its colours by the first.
  colourDepth = 16;
  gGraph.colourDepth = 16;
  SetConsoleOnScreen(true);
}
