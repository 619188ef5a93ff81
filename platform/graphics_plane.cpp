/*
 * Draws into one shared plane, gGraph, which holds both the pixels and the drawing state. The
 * setters leave viewport, colours and fill pattern there, and later drawing calls read them, so
 * they must be set first. Drawing coordinates count from the viewport's top left corner and are
 * clipped to it, while GrClear covers the whole plane.
 */
#include "platform/graphics_plane.h"

#include <algorithm>
#include <cstring>
#include <vector>

GraphicsPlane gGraph;

namespace {

inline bool InPlane(int x, int y) { return x >= 0 && y >= 0 && x < kGraphWidth && y < kGraphHeight; }

// Absolute pixel store, clipped to the viewport.
inline void Plot(int ax, int ay, int c) {
  if (ax < gGraph.vx1 || ax > gGraph.vx2 || ay < gGraph.vy1 || ay > gGraph.vy2) return;
  if (!InPlane(ax, ay)) return;
  gGraph.px[ay * kGraphWidth + ax] = static_cast<uint8_t>(c & 15);
}

inline int PatternColour(int ax, int ay) {
  // The pattern is indexed by plane position, so neighbouring bars join without a seam. The top
  // bit is the leftmost pixel: ax = 10 gives 10 & 7 = 2 and tests 0x20. Clear bits paint colour 0
  // and are not transparent.
  uint8_t row = gGraph.fillPattern[ay & 7];
  return (row & (0x80 >> (ax & 7))) ? gGraph.fillColour : 0;
}

// Called once per operation, not per pixel, and even when everything was clipped.
void Changed() { ++gGraph.generation; }

}  // namespace

void GrSetViewport(int x1, int y1, int x2, int y2) {
  // Each corner is clamped on one side only: x1 = 700 leaves vx1 above vx2, an empty viewport in
  // which nothing is drawn.
  gGraph.vx1 = std::max(0, x1);
  gGraph.vy1 = std::max(0, y1);
  gGraph.vx2 = std::min(kGraphWidth - 1, x2);
  gGraph.vy2 = std::min(kGraphHeight - 1, y2);
}

void GrSetColour(int c) { gGraph.drawColour = static_cast<uint8_t>(c & 15); }

void GrSetBackground(int c) {
  gGraph.background = static_cast<uint8_t>(c & 15);
  Changed();
}

void GrSetFill(const uint8_t pattern[8], int colour) {
  std::memcpy(gGraph.fillPattern, pattern, 8);
  gGraph.fillColour = static_cast<uint8_t>(colour & 15);
}

void GrSetSolidFill(int colour) {
  static const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  GrSetFill(solid, colour);
}

void GrClear(int colour) {
  std::memset(gGraph.px, colour & 15, sizeof gGraph.px);
  Changed();
}

void GrPutPixel(int x, int y, int c) {
  Plot(x + gGraph.vx1, y + gGraph.vy1, c);
  Changed();
}

int GrGetPixel(int x, int y) {
  int ax = x + gGraph.vx1, ay = y + gGraph.vy1;
  // Reads are limited by the plane, not the viewport; outside it the result is 0, the same as a
  // pixel of colour 0.
  if (!InPlane(ax, ay)) return 0;
  return gGraph.px[ay * kGraphWidth + ax];
}

void GrLine(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham with dy kept negative; both tests use the same e2, so one pass may step diagonally.
  // (0,0) to (3,1) plots (0,0), (1,0), (2,1), (3,1).
  int err = dx + dy;
  int x = x1, y = y1;
  for (;;) {
    Plot(x + gGraph.vx1, y + gGraph.vy1, gGraph.drawColour);
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  Changed();
}

void GrBar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) {
    int ay = y + gGraph.vy1;
    for (int x = x1; x <= x2; ++x) {
      int ax = x + gGraph.vx1;
      Plot(ax, ay, PatternColour(ax, ay));
    }
  }
  Changed();
}

void GrCircle(int cx, int cy, int r) {
  if (r < 0) return;
  // Midpoint method over one octant, mirrored by put8: r = 3 visits (3,0), (3,1), (2,2).
  int x = r, y = 0, err = 1 - r;
  auto put8 = [&](int px, int py) {
    int c = gGraph.drawColour;
    Plot(cx + px + gGraph.vx1, cy + py + gGraph.vy1, c);
    Plot(cx - px + gGraph.vx1, cy + py + gGraph.vy1, c);
    Plot(cx + px + gGraph.vx1, cy - py + gGraph.vy1, c);
    Plot(cx - px + gGraph.vx1, cy - py + gGraph.vy1, c);
    Plot(cx + py + gGraph.vx1, cy + px + gGraph.vy1, c);
    Plot(cx - py + gGraph.vx1, cy + px + gGraph.vy1, c);
    Plot(cx + py + gGraph.vx1, cy - px + gGraph.vy1, c);
    Plot(cx - py + gGraph.vx1, cy - px + gGraph.vy1, c);
  };
  while (x >= y) {
    put8(x, y);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  Changed();
}

void GrFloodFill(int x, int y, int borderColour) {
  int sx = x + gGraph.vx1, sy = y + gGraph.vy1;
  if (sx < gGraph.vx1 || sx > gGraph.vx2 || sy < gGraph.vy1 || sy > gGraph.vy2) return;
  borderColour &= 15;
  // Filled pixels need not have the border colour, so without these marks they would count as open
  // again and the loop would never end.
  std::vector<uint8_t> seen(kGraphWidth * kGraphHeight, 0);
  auto open = [&](int ax, int ay) {
    if (ax < gGraph.vx1 || ax > gGraph.vx2 || ay < gGraph.vy1 || ay > gGraph.vy2) return false;
    int i = ay * kGraphWidth + ax;
    return !seen[i] && gGraph.px[i] != borderColour;
  };
  // Scanline fill with an explicit stack: a fill of the whole plane stays shallow.
  std::vector<std::pair<int, int>> stack;
  stack.push_back({sx, sy});
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    // An earlier run may have filled this seed since it was pushed.
    if (!open(px, py)) continue;
    int l = px, r = px;
    while (open(l - 1, py)) --l;
    while (open(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) {
      seen[py * kGraphWidth + i] = 1;
      gGraph.px[py * kGraphWidth + i] = static_cast<uint8_t>(PatternColour(i, py));
    }
    for (int ny : {py - 1, py + 1}) {
      // One seed per unbroken run of open pixels is enough, since popping it widens it both ways.
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        if (open(i, ny)) {
          if (!inRun) stack.push_back({i, ny});
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
  Changed();
}
