// The 640 x 400 graphics plane behind the text, in indexed colours 0..15.
// The operations are those a BGI-like graphics library offers; the ui layer draws
// backgrounds, panels, bands, the title and the idle picture with them.
#pragma once
#include <cstdint>
#include <string>

constexpr int kGraphWidth = 640;
constexpr int kGraphHeight = 400;

struct GraphicsPlane {
  uint8_t px[kGraphWidth * kGraphHeight] = {};
  int colourDepth = 16;      // 8 or 16 colours
  uint8_t background = 0;    // the background colour (what colour 0 shows as)
  uint8_t drawColour = 15;
  uint8_t fillColour = 15;
  uint8_t fillPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int vx1 = 0, vy1 = 0, vx2 = kGraphWidth - 1, vy2 = kGraphHeight - 1;  // viewport, clipping on
  uint32_t generation = 0;   // bumped on every change, so displays can skip unchanged frames
};

extern GraphicsPlane gGraph;

void GrSetViewport(int x1, int y1, int x2, int y2);
void GrSetColour(int c);
void GrSetBackground(int c);
void GrSetFill(const uint8_t pattern[8], int colour);
void GrSetSolidFill(int colour);
void GrClear(int colour);                  // the whole plane
void GrPutPixel(int x, int y, int c);      // viewport-relative, clipped
int GrGetPixel(int x, int y);
void GrLine(int x1, int y1, int x2, int y2);             // drawing colour
void GrBar(int x1, int y1, int x2, int y2);              // fill pattern and colour; pattern anchored at (0,0) of the plane
void GrCircle(int cx, int cy, int r);                    // drawing colour
void GrFloodFill(int x, int y, int borderColour);        // fill pattern/colour up to the border colour
// Our own stroked font: text scaled by (mulX/divX, mulY/divY) of its size-4 base
// glyphs (8 x 8 design grid times size), drawn in the drawing colour from (x, y).
void GrStrokeText(int x, int y, const std::string& text, int size, int mulX, int divX, int mulY, int divY);
int GrStrokeTextWidth(const std::string& text, int size, int mulX, int divX);
