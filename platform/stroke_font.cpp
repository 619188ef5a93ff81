// Our own small stroked font. Each glyph is a list of polylines on a grid 6 units
// wide and 12 high (0 at the top of the capitals); a glyph advances 8 units. The
// design grid starts 6 units below the text position, as the stroked fonts of the
// graphics libraries of the time sat their capitals below the given y.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/graphics_plane.h"

namespace {

struct Glyph {
  char ch;
  const char* strokes;  // "x,y x,y ...;" polylines separated by ';'
};

const Glyph kGlyphs[] = {
    {'A', "0,12 3,0 6,12;1,8 5,8"},
    {'B', "0,12 0,0 4,0 6,2 6,4 4,6 0,6;4,6 6,8 6,10 4,12 0,12"},
    {'C', "6,2 4,0 2,0 0,2 0,10 2,12 4,12 6,10"},
    {'D', "0,0 0,12 3,12 6,9 6,3 3,0 0,0"},
    {'E', "6,0 0,0 0,12 6,12;0,6 4,6"},
    {'F', "6,0 0,0 0,12;0,6 4,6"},
    {'G', "6,2 4,0 2,0 0,2 0,10 2,12 4,12 6,10 6,7 3,7"},
    {'H', "0,0 0,12;6,0 6,12;0,6 6,6"},
    {'I', "1,0 5,0;3,0 3,12;1,12 5,12"},
    {'J', "6,0 6,10 4,12 2,12 0,10"},
    {'K', "0,0 0,12;6,0 0,7;2,5 6,12"},
    {'L', "0,0 0,12 6,12"},
    {'M', "0,12 0,0 3,6 6,0 6,12"},
    {'N', "0,12 0,0 6,12 6,0"},
    {'O', "2,0 4,0 6,2 6,10 4,12 2,12 0,10 0,2 2,0"},
    {'P', "0,12 0,0 4,0 6,2 6,4 4,6 0,6"},
    {'Q', "2,0 4,0 6,2 6,10 4,12 2,12 0,10 0,2 2,0;4,9 6,12"},
    {'R', "0,12 0,0 4,0 6,2 6,4 4,6 0,6;3,6 6,12"},
    {'S', "6,2 4,0 2,0 0,2 0,4 2,6 4,6 6,8 6,10 4,12 2,12 0,10"},
    {'T', "0,0 6,0;3,0 3,12"},
    {'U', "0,0 0,10 2,12 4,12 6,10 6,0"},
    {'V', "0,0 3,12 6,0"},
    {'W', "0,0 1,12 3,6 5,12 6,0"},
    {'X', "0,0 6,12;6,0 0,12"},
    {'Y', "0,0 3,6 6,0;3,6 3,12"},
    {'Z', "0,0 6,0 0,12 6,12"},
    {'0', "2,0 4,0 6,2 6,10 4,12 2,12 0,10 0,2 2,0;6,2 0,10"},
    {'1', "1,2 3,0 3,12;1,12 5,12"},
    {'2', "0,2 2,0 4,0 6,2 6,4 0,12 6,12"},
    {'3', "0,2 2,0 4,0 6,2 6,4 4,6 2,6;4,6 6,8 6,10 4,12 2,12 0,10"},
    {'4', "5,12 5,0 0,8 6,8"},
    {'5', "6,0 0,0 0,5 4,5 6,7 6,10 4,12 2,12 0,10"},
    {'6', "6,2 4,0 2,0 0,2 0,10 2,12 4,12 6,10 6,8 4,6 0,6"},
    {'7', "0,0 6,0 2,12"},
    {'8', "2,6 0,4 0,2 2,0 4,0 6,2 6,4 4,6 2,6 0,8 0,10 2,12 4,12 6,10 6,8 4,6"},
    {'9', "6,6 2,6 0,4 0,2 2,0 4,0 6,2 6,10 4,12 2,12 0,10"},
    {'.', "3,11 3,12"},
    {'-', "1,6 5,6"},
    {':', "3,3 3,4;3,9 3,10"},
    {'/', "6,0 0,12"},
};

const char* StrokesOf(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.ch == c) return g.strokes;
  return nullptr;
}

constexpr int kAdvance = 8;
constexpr int kTopOffset = 6;

}  // namespace

int GrStrokeTextWidth(const std::string& text, int size, int mulX, int divX) {
  if (divX == 0) divX = 1;
  return static_cast<int>(text.size()) * kAdvance * size * mulX / (2 * divX);
}

void GrStrokeText(int x, int y, const std::string& text, int size, int mulX, int divX, int mulY, int divY) {
  if (divX == 0) divX = 1;
  if (divY == 0) divY = 1;
  // Size 4 at 1:1 is 2 pixels a unit across; the height is scaled the same way.
  auto sx = [&](int u) { return u * size * mulX / (2 * divX); };
  auto sy = [&](int u) { return u * size * mulY / (2 * divY); };
  for (size_t i = 0; i < text.size(); ++i) {
    const char* s = StrokesOf(text[i]);
    int ox = x + sx(static_cast<int>(i) * kAdvance);
    if (!s) continue;
    bool havePrev = false;
    int px = 0, py = 0;
    while (*s) {
      if (*s == ';') { havePrev = false; ++s; continue; }
      if (*s == ' ') { ++s; continue; }
      char* end;
      int gx = static_cast<int>(std::strtol(s, &end, 10));
      s = end;
      if (*s == ',') ++s;
      int gy = static_cast<int>(std::strtol(s, &end, 10));
      s = end;
      int cx = ox + sx(gx), cy = y + sy(gy + kTopOffset);
      if (havePrev) GrLine(px, py, cx, cy);
      px = cx;
      py = cy;
      havePrev = true;
    }
  }
}
