// Shift-JIS text into the planes of a TextScreen from (x, y) on, as PutText does
// it; attr >= 0 sets the attribute of the cells written too.
#pragma once
#include <string>

#include "platform/sjis.h"
#include "platform/text_screen.h"

inline void PutPlaneText(TextScreen& s, int x, int y, const std::string& text, int attr = -1) {
  int i = CellIndex(x, y);
  for (size_t k = 0; k < text.size(); ++k) {
    uint8_t b = text[k];
    if (sjis::IsLead(b) && k + 1 < text.size()) {
      DoubleCells(b, text[k + 1], &s.chars[i], &s.chars[i + 1]);
      if (attr >= 0) s.attrs[i] = s.attrs[i + 1] = attr;
      i += 2;
      ++k;
    } else {
      s.chars[i] = SingleCell(b);
      if (attr >= 0) s.attrs[i] = attr;
      ++i;
    }
  }
}
