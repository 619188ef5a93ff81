// The graphics behind the text: window panels, the background, the bands and the
// title screen frame.
#pragma once
#include "ui/text_ops.h"

void PaintPanel(int x1, int y1, int x2, int y2, bool raised);
void PushPanel(int x1, int y1, int x2, int y2);
void PopPanel();
void RepaintPanels();
void ClearPanels();
// The panel list (8 entries of x1, y1, x2, y2, newest first, then a 0 byte), for
// CloseAskKey, which takes its own entry out of the middle.
unsigned char* PanelList();

void PaintBackground();
void PaintBands(int top);
void PaintTitleScreen(const Text& title, const Text& statusLine, int mode);
// Opens the graphics plane (and with it the display); ends the program with the
// graphics driver error when that fails.
void InitGraphics();
