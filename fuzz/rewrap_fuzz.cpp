// pagebind's rewrap of over-long lines, for every width it accepts: each piece
// fits the width, a cut never falls inside a double-byte character, and no byte
// of the text is lost or added (a lead byte that ends a full line moves to the
// start of the next one, so the bytes are compared as one stream).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pagebind/byte_class.h"
#include "pagebind/rewrap.h"
#include "pagebind/source_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int width = kMinRewrapWidth + data[0] % (kMaxRewrapWidth - kMinRewrapWidth + 1);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string out = RewrapText(text, width);
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) std::abort();

  std::string before, after;
  for (const std::string& line : SplitSourceLines(text)) before += line;
  for (const std::string& piece : SplitSourceLines(out)) {
    if (static_cast<int>(piece.size()) > width) {
      std::fprintf(stderr, "a piece of %zu bytes for the width %d\n", piece.size(), width);
      std::abort();
    }
    // A full piece is the result of a cut: it ends where a character ends.
    if (static_cast<int>(piece.size()) == width && ByteClass(piece, width) == 1) std::abort();
    after += piece;
  }
  if (before != after) {
    std::fprintf(stderr, "the rewrapped text holds other bytes than the text\n");
    std::abort();
  }
  return 0;
}
