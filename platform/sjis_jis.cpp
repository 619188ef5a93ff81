/*
 * Converts between Shift-JIS pairs and JIS codes by arithmetic alone, with no table and no range
 * check.
 */
#include "platform/sjis.h"

namespace sjis {

uint16_t ToJis(uint8_t lead, uint8_t trail) {
  int t = trail;
  int odd;
  if (t < 0x9F) {
    t -= 0x1F;
    // Trail 0x7F is unused, so 0x80 gives 0x61 and drops to 0x60, right after the 0x5F of 0x7E.
    if (t > 0x60) t -= 1;
    odd = 0;
  } else {
    t -= 0x7E;
    odd = 1;
  }
  int l = lead;
  if (l >= 0xE0) l -= 0x40;
  int first = 2 * l - 0xE1 + odd;
  return static_cast<uint16_t>(((first & 0xFF) << 8) | (t & 0xFF));
}

uint16_t FromJis(uint16_t jis) {
  int j1 = jis >> 8, j2 = jis & 0xFF;
  int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  int trail;
  if (j1 & 1) {
    trail = j2 + (j2 <= 0x5F ? 0x1F : 0x20);
  } else {
    trail = j2 + 0x7E;
  }
  return static_cast<uint16_t>(((lead & 0xFF) << 8) | (trail & 0xFF));
}

}  // namespace sjis
