// The PC-9801 text screen as memory: a character plane of 16-bit JIS cells, an
// attribute plane, and a back page that is never shown. The ui layer writes into
// these planes directly; a display backend shows them.
#pragma once
#include <cstdint>

constexpr int kScreenCols = 80;
constexpr int kScreenMaxRows = 25;
constexpr int kScreenCells = kScreenCols * kScreenMaxRows;

// Attribute bits of a cell.
enum : uint16_t {
  kAttrShown = 0x01, kAttrBlink = 0x02, kAttrReverse = 0x04,
  kAttrUnderline = 0x08, kAttrVLine = 0x10,
  // bits 5..7: colour, bit 5 blue, bit 6 red, bit 7 green
};
inline int AttrColour(uint16_t a) { return (a >> 5) & 7; }  // 1 blue .. 7 white (GRB order)

struct TextScreen {
  // Cell (x, y), 1-based, is element (y - 1) * 80 + (x - 1).
  uint16_t chars[kScreenCells] = {};
  uint16_t attrs[kScreenCells] = {};
  uint16_t backChars[kScreenCells] = {};
  uint16_t backAttrs[kScreenCells] = {};
  int lineMode = 25;       // 20 or 25 lines shown
  bool systemKeyLine = false;  // the system's function-key line below the program's rows
  int cursorX = 1, cursorY = 1;  // where the console stream writes next
  int cursorShape = 1;     // 0 hidden, 1 block blinking, 2 block, 3 low bar blinking, 4 low bar
  uint16_t consoleAttr = 0xE1;  // attribute console writes get (shown bit always set)
};

extern TextScreen gScreen;

inline int CellIndex(int x, int y) { return (y - 1) * kScreenCols + (x - 1); }

// Decoding of a character cell, for displays and dumps.
// Single-byte: code < 0x100. Double-byte left half: low byte = JIS1 - 0x20, high =
// JIS2; right half: the same with bit 15 set. Undecodable lead bytes 0xF0-0xFF:
// low = trail - 0x20, high = lead; right half high + 0x80 (mod 256).
struct CellGlyph {
  enum Kind { kBlank, kSingle, kDoubleLeft, kDoubleRight } kind = kBlank;
  uint8_t sjisLead = 0, sjisTrail = 0;  // for kDoubleLeft/Right: the Shift-JIS pair; kSingle: sjisLead = byte
};
CellGlyph DecodeCell(uint16_t code);
// The character plane's own rule, wider than the lead bytes of Shift-JIS
// (sjis::IsLead): the machine's text writer took every byte of 0x80-0x9F and
// 0xE0-0xFF as the first of a two-cell pair and stored 0xF0-0xFF pairs (its
// user-defined characters) unconverted. So 0x80 and 0xFD-0xFF take the byte after
// them along on the screen, and a text holding them covers the cells it covered
// there; everything that reads or cuts texts keeps to sjis::IsLead.
inline bool StartsCellPair(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }
// The cell words of one Shift-JIS character (1 or 2 bytes).
uint16_t SingleCell(uint8_t b);
void DoubleCells(uint8_t lead, uint8_t trail, uint16_t* left, uint16_t* right);
