// The terminal writer: turns the text planes and the graphics plane into the bytes
// that bring a terminal from what it shows to what the planes hold. It keeps a
// shadow of the terminal (glyph, colours, flags per cell) and sends only cells
// that differ; a frame with no change sends nothing.
//
// The writer does no I/O: frames are appended to a string, which the display
// writes out (and the tests read).
#pragma once
#include <iconv.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics_plane.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_replies.h"
#include "platform/text_screen.h"

// One cell as the terminal shows it.
struct ShownCell {
  char32_t glyph = kUnknownGlyph;  // for both halves of a pair: the pair's glyph
  uint8_t fg = 0, bg = 0;          // terminal colour numbers
  uint8_t flags = 0;               // kShown* below
  bool operator==(const ShownCell&) const = default;
  static constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;
  static constexpr char32_t kImageGlyph = 0xFFFFFFFE;  // a sixel image shows here; nothing is written
};
// kShownClearBackground: the terminal's own background, through which the image
// under the text shows (kitty); the cell's paper is in the image: the plane's
// (kShownPlanePaper), or colour bg.
enum : uint8_t {
  kShownUnderline = 1, kShownBlink = 2, kShownPairLeft = 4, kShownPairRight = 8, kShownClearBackground = 16,
  kShownPlanePaper = 32
};

// What the graphics plane shows behind one cell.
struct CellBackdrop {
  uint8_t colour = 0;     // the majority colour (of a checkerboard: its pattern colour)
  uint8_t other = 0;      // of a checkerboard: the colour between the pattern's dots
  bool shade = false;     // a 50 % checkerboard of two colours
};

struct TerminalWriter {
  TerminalCaps caps;
  int cols = 80, rows = 25;      // the terminal's size
  bool ambiguousWide = false;    // the terminal draws East-Asian ambiguous characters two cells wide

  // Output encoding: UTF-8, or the locale's codeset through iconv.
  bool utf8 = true;
  iconv_t toCodeset = reinterpret_cast<iconv_t>(-1);
  std::unordered_map<char32_t, std::string> encoded;  // glyphs already converted to the codeset

  // The graphics plane as an image under the text (sixel, kitty), else in the cells.
  GraphicsMode graphics = GraphicsMode::kCells;
  int cellWidth = 8, cellHeight = 16;  // the terminal's cell in pixels (sixel)
  int maxImageWidth = 1000;            // pixels of the widest sixel image the terminal takes
  std::vector<uint8_t> sentPlane;      // the plane's colours as the images show them; empty: none shown
  std::vector<uint8_t> planeScratch;
  std::vector<uint8_t> sentCheckers;   // per 4 x 4 block of sentPlane: a 50 % checkerboard (sixel)
  int sentDepth = 0, sentLineMode = 0;
  bool rowImage[kScreenMaxRows] = {};  // kitty: the image of the row is placed
  uint16_t sentPaper[kScreenCells] = {};  // kitty: 1 + the colour a cell's paper has in it, 0 the plane

  // What the terminal shows.
  ShownCell shadow[kScreenCells];
  bool fullRedraw = true;        // the next frame clears and draws everything
  bool noticeShown = false;      // the "terminal too small" notice is up
  int noticeRows = 0;            // the rows it asks for

  // The input of the last frame, for the early exit.
  uint16_t lastChars[kScreenCells] = {}, lastAttrs[kScreenCells] = {};
  int lastLineMode = 0;
  uint32_t lastGeneration = 0;
  uint8_t lastBackground = 0;
  int lastDepth = 0;
  CellBackdrop backdrop[kScreenCells];

  // Terminal state the writer has set.
  int cursorRow = -1, cursorCol = -1;  // -1: not known
  bool sgrKnown = false;          // false: nothing known, reset first
  int sgrFg = -1, sgrBg = -1;     // colours in force; -1: the terminal's default
  uint8_t sgrFlags = 0;           // kShownUnderline / kShownBlink in force
  int shownCursorX = -1, shownCursorY = -1, shownCursorShape = -1;
};

// Sets up a writer for a terminal; codeset is the locale's (nl_langinfo(CODESET)).
void WriterInit(TerminalWriter& w, const TerminalCaps& caps, const char* codeset);
void WriterRelease(TerminalWriter& w);
// The terminal's size changed (or its contents were lost): the next frame redraws all.
void WriterResize(TerminalWriter& w, int cols, int rows);
void WriterInvalidate(TerminalWriter& w);
// Draw the graphics plane as the plan says (cells, sixel or kitty); the next frame
// redraws all.
void WriterUseGraphics(TerminalWriter& w, const GraphicsPlan& plan);
// The rows the screen needs of the terminal: those of the line mode in use (19,
// 20, 24 or 25), and 80 columns. A smaller terminal shows a notice instead.
int WriterNeededRows(const TextScreen& s);
bool WriterFits(const TerminalWriter& w, const TextScreen& s);
// Appends the bytes of one frame to out (nothing when nothing changed).
void WriterFrame(TerminalWriter& w, const TextScreen& screen, const GraphicsPlane& graph, std::string& out);
