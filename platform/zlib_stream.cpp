/*
 * Turns a byte buffer into a complete zlib stream in a single pass. At each position a few likely
 * distances back are tried, and either a length/distance pair or the plain byte goes out in fixed
 * Huffman codes. All bits pass through one writer that holds the unfinished byte, so calls must
 * come in stream order, and the flush must precede the checksum.
 */
#include "platform/zlib_stream.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr size_t kWindow = 32768;

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Deflate packs bits from the least significant one up; Huffman codes go in
// from their most significant bit.
struct BitWriter {
  std::string out;
  uint32_t acc = 0;
  int count = 0;
  void Bits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
      acc |= ((value >> i) & 1u) << count;
      if (++count == 8) {
        out += static_cast<char>(acc);
        acc = 0;
        count = 0;
      }
    }
  }
  void Code(uint32_t code, int n) {
    for (int i = n - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  // Pads the last byte with zero bits, since the checksum after the block starts on a byte
  // boundary.
  void Flush() {
    if (count > 0) out += static_cast<char>(acc);
    acc = 0;
    count = 0;
  }
};

// A literal/length symbol in the fixed code.
void Symbol(BitWriter& w, int s) {
  if (s < 144) w.Code(0x30 + s, 8);
  else if (s < 256) w.Code(0x190 + (s - 144), 9);
  else if (s < 280) w.Code(s - 256, 7);
  else w.Code(0xC0 + (s - 280), 8);
}

// The largest base not above the value picks the symbol, and the remainder follows as extra bits.
// Length 14 at distance 6 gives symbol 266 with extra bit 1 (14 - 13), then distance code 4 with
// extra bit 1 (6 - 5).
void Match(BitWriter& w, int length, size_t distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  Symbol(w, 257 + l);
  w.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistBase[d] > static_cast<int>(distance)) --d;
  w.Code(static_cast<uint32_t>(d), 5);
  w.Bits(static_cast<uint32_t>(distance) - kDistBase[d], kDistExtra[d]);
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

}  // namespace

std::string ZlibCompress(const uint8_t* data, size_t size, size_t rowBytes) {
  BitWriter w;
  w.out = "\x78\x01";  // deflate, 32 KiB window, no dictionary
  w.Bits(1, 1);         // the last block
  w.Bits(1, 2);         // of fixed Huffman codes
  // Where a repeat is likely: the pixel before (3 bytes of RGB), the one before
  // that (a checkerboard), a row above and two rows above; and the last place the
  // same three bytes were seen.
  std::vector<int64_t> head(1 << 15, -1);
  auto hash = [&](size_t i) { return ((data[i] * 2654435761u) ^ (data[i + 1] << 7) ^ (data[i + 2] << 13)) & 0x7FFF; };
  size_t i = 0;
  while (i < size) {
    int bestLength = 0;
    size_t bestDistance = 0;
    if (i + kMinMatch <= size) {
      size_t candidates[5] = {3, 6, rowBytes, 2 * rowBytes, 0};
      // Read before this position is entered below, so the distance is at least 1. Different bytes
      // may share a hash; the comparison below then simply finds a short match or none.
      int64_t seen = head[hash(i)];
      if (seen >= 0) candidates[4] = i - static_cast<size_t>(seen);
      const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, size - i));
      for (size_t d : candidates) {
        // Skips an unset candidate and distances reaching before the data or beyond the window.
        if (d == 0 || d > i || d > kWindow) continue;
        int n = 0;
        while (n < limit && data[i + n] == data[i + n - d]) ++n;
        // On a tie the earlier candidate stays. A match may run past its own distance: five equal
        // RGB pixels become three literals and one match of 12 at distance 3.
        if (n > bestLength) {
          bestLength = n;
          bestDistance = d;
        }
      }
    }
    const size_t step = bestLength >= kMinMatch ? static_cast<size_t>(bestLength) : 1;
    if (bestLength >= kMinMatch) Match(w, bestLength, bestDistance);
    else Symbol(w, data[i]);
    // Positions inside a match are entered too, so later repeats can start there; the hash needs
    // three bytes, hence the bound.
    for (size_t k = i; k < i + step && k + kMinMatch <= size; ++k) head[hash(k)] = static_cast<int64_t>(k);
    i += step;
  }
  // End of block, written for empty input as well.
  Symbol(w, 256);
  w.Flush();
  const uint32_t adler = Adler32(data, size);
  for (int shift = 24; shift >= 0; shift -= 8) w.out += static_cast<char>(adler >> shift & 0xFF);
  return w.out;
}
