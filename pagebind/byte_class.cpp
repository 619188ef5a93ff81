#include "pagebind/byte_class.h"

bool IsLeadClass(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

int ByteClass(const std::string& text, int position) {
  if (position < 1 || position > static_cast<int>(text.size())) return -1;
  int result = IsLeadClass(static_cast<unsigned char>(text[position - 1])) ? 1 : 0;
  // k walks back over the lead-class run to the last single-byte character (0 = start).
  // A trail byte may itself be of lead class, so only the run's parity tells.
  int k = position - 1;
  while (k > 0 && IsLeadClass(static_cast<unsigned char>(text[k - 1]))) --k;
  if ((position - k) % 2 == 0) result = 2;
  return result;
}
