#include "platform/terminal_palette.h"

namespace {

// GRB (bit 0 blue, bit 1 red, bit 2 green) -> the ANSI order (bit 0 red, bit 1 green, bit 2 blue).
int Ansi(int grb) { return ((grb & 2) ? 1 : 0) | ((grb & 4) ? 2 : 0) | ((grb & 1) ? 4 : 0); }

// A colour of the 256-colour cube, levels 0..5 per channel.
int Cube(int grb, int level) {
  int r = (grb & 2) ? level : 0, g = (grb & 4) ? level : 0, b = (grb & 1) ? level : 0;
  return 16 + 36 * r + 6 * g + b;
}

int Full(int grb, int terminalColours) {
  grb &= 7;
  if (terminalColours >= 256) return Cube(grb, 5);  // 0 is the cube's black, not the theme's
  if (terminalColours >= 16) return grb == 0 ? 0 : 8 + Ansi(grb);
  return Ansi(grb);
}

}  // namespace

int TextColourNumber(int colour, int terminalColours) { return Full(colour, terminalColours); }

int GraphicsColourNumber(int colour, int depth, int terminalColours) {
  colour &= 15;
  if (depth <= 8 || colour == 0 || colour > 8) return Full(colour & 7, terminalColours);
  if (colour == 8) return terminalColours >= 256 ? 244 : terminalColours >= 16 ? 8 : 7;
  // The normal forms of 16-colour mode: 7 is a light grey there, 15 the white.
  if (terminalColours >= 256) return colour == 7 ? 250 : Cube(colour, 3);
  return Ansi(colour);
}
