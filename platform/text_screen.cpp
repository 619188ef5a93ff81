#include "platform/text_screen.h"
#include "platform/sjis.h"

TextScreen gScreen;

uint16_t SingleCell(uint8_t b) { return b; }

void DoubleCells(uint8_t lead, uint8_t trail, uint16_t* left, uint16_t* right) {
  uint16_t word;
  if (lead >= 0xF0) {
    // No JIS form: keep the raw pair so it comes back unchanged.
    word = static_cast<uint16_t>(((trail - 0x20) & 0xFF) | (lead << 8));
    *left = word;
    *right = static_cast<uint16_t>((word & 0xFF) | ((((word >> 8) + 0x80) & 0xFF) << 8));
    return;
  }
  uint16_t jis = sjis::ToJis(lead, trail);
  word = static_cast<uint16_t>((((jis >> 8) - 0x20) & 0xFF) | ((jis & 0xFF) << 8));
  *left = word;
  *right = word | 0x8000;
}

// The cell words of raw pairs can look like JIS cells; JIS wins, since the pairs
// without a JIS form (user-defined characters) are rare.
CellGlyph DecodeCell(uint16_t code) {
  CellGlyph g;
  if (code == 0 || code == 0x20) return g;
  if (code < 0x100) {
    g.kind = CellGlyph::kSingle;
    g.sjisLead = static_cast<uint8_t>(code);
    return g;
  }
  uint8_t low = code & 0xFF, high = code >> 8;
  int jis1 = low + 0x20, jis2 = high & 0x7F;
  if (jis1 >= 0x21 && jis1 <= 0x7E && jis2 >= 0x21 && jis2 <= 0x7E) {
    uint16_t s = sjis::FromJis(static_cast<uint16_t>((jis1 << 8) | jis2));
    g.kind = (high & 0x80) ? CellGlyph::kDoubleRight : CellGlyph::kDoubleLeft;
    g.sjisLead = s >> 8;
    g.sjisTrail = s & 0xFF;
    return g;
  }
  if (high >= 0xF0) {  // left half of a pair kept raw (no JIS form)
    g.kind = CellGlyph::kDoubleLeft;
    g.sjisLead = high;
    g.sjisTrail = static_cast<uint8_t>(low + 0x20);
    return g;
  }
  if (high >= 0x70 && high <= 0x7F) {  // right half of a raw pair
    g.kind = CellGlyph::kDoubleRight;
    g.sjisLead = static_cast<uint8_t>(high + 0x80);
    g.sjisTrail = static_cast<uint8_t>(low + 0x20);
    return g;
  }
  g.kind = CellGlyph::kSingle;
  g.sjisLead = '?';
  return g;
}
