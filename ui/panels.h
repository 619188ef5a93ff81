// The graphics behind the text: window panels, the background, the bands and the
// title screen frame.
#pragma once
#include <vector>

#include "ui/text_ops.h"

// The pixels of the graphics plane one text row covers: 16 in the 25-line modes,
// 20 in the 20-line ones.
int RowHeight();
void PaintPanel(int x1, int y1, int x2, int y2, bool raised);
void PushPanel(int x1, int y1, int x2, int y2);
void PopPanel();
void RepaintPanels();
void ClearPanels();
// The panel list holds the rectangles of the raised panels, newest first, at most
// 8 (a ninth push lets the oldest go). CloseAskKey takes its box's entry out of the
// middle: the first entry with x1, then the first from there with y2. That entry
// is painted as background and removed; false when there is none.
bool TakeOutPanel(int x1, int y2);
struct PanelRect {
  int x1, y1, x2, y2;
  bool operator==(const PanelRect&) const = default;
};
// The rectangles on the list, newest first.
std::vector<PanelRect> PanelRects();

void PaintBackground();
void PaintBands(int top);
void PaintTitleScreen(const Text& title, const Text& statusLine, int mode);
// Opens the graphics plane (and with it the display); ends the program with the
// graphics driver error when that fails.
void InitGraphics();
