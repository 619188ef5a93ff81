#include "pagebind/rewrap.h"

#include "pagebind/byte_class.h"

namespace {

void PutLine(std::string& out, const std::string& bytes) {
  out += bytes;
  out += "\r\n";
}

}  // namespace

std::string RewrapText(const std::string& source, int width) {
  const size_t w = static_cast<size_t>(width);
  std::string out;
  std::string held;  // the line being built: bytes held over from a cut, then new ones
  size_t pos = 0;
  while (pos < source.size()) {
    // Read until the line ends or one byte more than fits has come in, so that we
    // can see whether byte `width` starts a double-byte character.
    bool ended = false;
    while (!ended && held.size() <= w) {
      if (pos >= source.size()) {
        ended = true;
        break;
      }
      char c = source[pos++];
      if (c == '\r') {
        // Only an LF belongs to the line end; any other byte after a lone CR is text.
        if (pos < source.size() && source[pos] == '\n') ++pos;
        ended = true;
      } else if (c == '\n') {
        ended = true;  // a Linux line end
      } else {
        held += c;
      }
    }
    if (held.size() < w) {
      PutLine(out, held);
      held.clear();
      continue;
    }
    // Cut at `width`, or one earlier when byte `width` is the first half of a
    // character. A line of exactly `width` bytes ending in a lone lead byte keeps that
    // byte for the next line, where its partner byte may follow.
    size_t cut = ByteClass(held, width) == 1 ? w - 1 : w;
    PutLine(out, held.substr(0, cut));
    held.erase(0, cut);
  }
  // Bytes held after a cut when the file ends without a line end are the end of the
  // last line: write them rather than lose them.
  if (!held.empty()) PutLine(out, held);
  return out;
}
