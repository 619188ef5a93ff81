// The terminal's answers to the questions the display asks at start, in one round
// trip: where the cursor went after a test character (its ambiguous width), the
// kitty graphics query, the cell and text-area sizes in pixels, the largest sixel
// image, and the primary device attributes,
// which every terminal answers last and so end the wait.
//
// Pure: the display hands over the bytes it read, the answers come out of them,
// and what is left are keys typed meanwhile.
#pragma once
#include <string>

#include "platform/graphics_choice.h"

// The questions, to be sent after the width probe. The kitty query asks about a
// 1 x 1 image that is never stored (a=q); i=31 is how its answer is told.
constexpr const char* kKittyGraphicsQuery = "\x1B_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\";
constexpr const char* kCellSizeQuery = "\x1B[16t";         // answer CSI 6 ; height ; width t
constexpr const char* kTextAreaSizeQuery = "\x1B[14t";     // answer CSI 4 ; height ; width t
constexpr const char* kSixelSizeQuery = "\x1B[?2;1;0S";     // the largest image: CSI ? 2 ; 0 ; width ; height S
constexpr const char* kDeviceAttributesQuery = "\x1B[c";   // answer CSI ? n ; ... c

struct TerminalReplies {
  bool position = false;    // a cursor position report came
  int row = 0, col = 0;
  bool attributes = false;  // the device attributes came (nothing more will)
  bool sixel = false;       // ... and name sixel graphics (4)
  bool kittyGraphics = false;
  int cellWidth = 0, cellHeight = 0;  // 0: not answered
  int areaWidth = 0, areaHeight = 0;
  int sixelMaxWidth = 0, sixelMaxHeight = 0;  // the largest sixel image; 0: not answered
};

// Takes every answer out of bytes (the first of each kind counts); the rest stays,
// in order.
void TakeTerminalReplies(std::string& bytes, TerminalReplies& replies);

struct GraphicsPlan {
  GraphicsMode mode = GraphicsMode::kCells;
  int cellWidth = 0, cellHeight = 0;  // pixels of one cell (sixel)
  int maxImageWidth = 0;              // pixels; a wider sixel image is sent in pieces
};

// Decides from the choice and the answers. windowPixels*: TIOCGWINSZ's pixel
// fields (0 when the terminal leaves them empty); cols, rows: its size in cells.
GraphicsPlan PlanGraphics(GraphicsChoice choice, const TerminalReplies& replies, int windowPixelWidth,
                          int windowPixelHeight, int cols, int rows);
// The cell size a window of that many pixels has; false when the pixels are
// unknown or give cells too small to draw in.
bool CellSizeFromPixels(int pixelWidth, int pixelHeight, int cols, int rows, int* cellWidth, int* cellHeight);
