/*
 * Draws a picture in the graphics plane and keeps two pairs of circles changing in it until a key
 * arrives. IdlePicture picks the colours, has Draw lay down the still part unless the caller's
 * flag says it is already there, then alternates CirclePair and Pause. The order inside Draw
 * matters, because each flood fill relies on outlines plotted before it.
 */
#include "app/idle_picture.h"

#include <cmath>

#include "platform/graphics_plane.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace {

int R(double v) { return static_cast<int>(std::lround(v)); }  // halves away from zero

void Plot(double x, double y, int colour) { GrPutPixel(R(x), R(y), colour); }

void CirclePair(int x1, int x2, int colour, bool growing) {
  ShowClock();
  GrSetColour(colour);
  for (int i = 0; i < 7; ++i) {
    int r = growing ? i + 1 : 7 - i;
    GrCircle(x1, 160, r);
    GrCircle(x2, 160, r);
  }
}

// Five waits of 100 ms; a key ends the wait at once. True when a key came.
bool Pause() {
  for (int i = 0; i < 5; ++i) {
    ShowClock();
    if (WaitForKeyInput(100)) return true;
  }
  return false;
}

void Draw(int O, int L, int F, int H) {
  FillChar(44, 5, 75, 16, 0);
  FillAttr(44, 5, 75, 16, colourSlot[0]);
  auto face = [](int t, double& x, double& y) {
    x = 470 + 92 * std::sin(t / 100.0);
    y = 188 - 92 * std::cos(t / 100.0);
  };
  // Steps of 0.01 radian at radius 92 move less than one pixel, and 635 of them make 6.35 radians,
  // just past a full turn, so the outline is closed before it is filled. The last white dot falls
  // on step 626, which the pen still reaches and paints over.
  for (int t = 0; t <= 635; ++t) {
    double x, y;
    if (t < 617) {
      face(t + 10, x, y);
      Plot(x, y, 7);  // a white dot runs ahead of the pen
    }
    face(t, x, y);
    Plot(x, y, O);
  }
  GrSetSolidFill(F);
  GrFloodFill(471, 188, O);
  for (int t = 80; t <= 548; ++t) Plot(470 + 70 * std::sin(t / 100.0), 210 - 70 * std::cos(t / 100.0), L);
  for (int t = 0; t <= 315; ++t) {
    Plot(445 + 25 * std::sin(t / 50.0), 160 - 30 * std::cos(t / 50.0), L);
    Plot(495 - 25 * std::sin(t / 50.0), 160 - 30 * std::cos(t / 50.0), L);
  }
  for (int t = 0; t <= 158; ++t) Plot(470 + 12 * std::sin(t / 25.0), 192 - 12 * std::cos(t / 25.0), L);
  for (int t = 0; t <= 158; ++t) Plot(470 + 40 * std::cos(t / 50.0), 230 + 40 * std::sin(t / 50.0), L);
  GrSetColour(L);
  const int lines[][4] = {{430, 230, 510, 230}, {470, 206, 470, 228}, {520, 210, 550, 210}, {520, 214, 548, 220},
                          {518, 218, 546, 230}, {420, 210, 390, 210}, {420, 214, 392, 220}, {422, 218, 394, 230}};
  for (const auto& l : lines) GrLine(l[0], l[1], l[2], l[3]);
  GrSetSolidFill(H);
  GrFloodFill(470, 140, L);
  if (colourSlot[8] == H && (colourSlot[9] == 0 || colourSlot[9] == H)) {
    GrSetColour(7);
    GrCircle(470, 188, 92);
  }
}

}  // namespace

void IdlePicture(bool& drawn) {
  bool eight = colourDepth == 8;
  int O = eight ? 1 : 8;
  int L = eight ? (colourSlot[8] != 0 ? 1 : 0) : 8;
  int F = eight ? 7 : 15;
  int H = eight ? 1 : 9;
  if (colourSlot[9] == O) O += 1;
  if (!drawn) {
    Draw(O, L, F, H);
    drawn = true;
  }
  while (!KeyWaiting()) {
    // Drawing a pair in F, the colour the ovals were filled with, wipes it before the other pair
    // is drawn in L.
    CirclePair(462, 478, F, false);
    CirclePair(447, 493, L, true);
    if (Pause()) break;
    CirclePair(447, 493, F, false);
    CirclePair(462, 478, L, true);
    if (Pause()) break;
  }
  // The key that ends the picture does nothing else; keys typed after it (the
  // rest of a paste) are for the menu.
  TakeOneKey();
}
