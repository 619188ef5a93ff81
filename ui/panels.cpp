#include "ui/panels.h"

#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/graphics_plane.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace {

unsigned char gPanels[33];

const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

int RowHeight() { return screenRows >= 24 ? 16 : 20; }

}  // namespace

unsigned char* PanelList() { return gPanels; }

void PaintPanel(int x1, int y1, int x2, int y2, bool raised) {
  int h = RowHeight();
  if (raised) GrSetFill(kSolid, colourSlot[10]);
  else GrSetFill(kChecker, colourSlot[9]);
  GrBar(8 * x1 - 13, (y1 - 1) * h, 8 * x2 + 2, h * y2 - 1);
}

void PushPanel(int x1, int y1, int x2, int y2) {
  PaintPanel(x1, y1, x2, y2, true);
  std::memmove(gPanels + 4, gPanels, 28);
  gPanels[0] = static_cast<unsigned char>(x1);
  gPanels[1] = static_cast<unsigned char>(y1);
  gPanels[2] = static_cast<unsigned char>(x2);
  gPanels[3] = static_cast<unsigned char>(y2);
  gPanels[32] = 0;
}

void PopPanel() {
  if (gPanels[0] == 0) return;
  PaintPanel(gPanels[0], gPanels[1], gPanels[2], gPanels[3], false);
  std::memmove(gPanels, gPanels + 4, 29);
}

void RepaintPanels() {
  for (int i = 0; i < 8 && gPanels[i * 4] != 0; ++i)
    PaintPanel(gPanels[i * 4], gPanels[i * 4 + 1], gPanels[i * 4 + 2], gPanels[i * 4 + 3], true);
}

void ClearPanels() { std::memset(gPanels, 0, sizeof gPanels); }

void PaintBackground() {
  GrSetViewport(0, 0, 639, 399);
  GrSetBackground(colourSlot[8]);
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
    int x = (640 - 16 * static_cast<int>(title.size())) / 2;
    GrStrokeText(x, -4, title, 4, 1, 1, 1, 2);
  }
  FillAttr(1, 1, 80, 1, 33);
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
  colourDepth = 16;
  gGraph.colourDepth = 16;
  SetConsoleOnScreen(true);
}
