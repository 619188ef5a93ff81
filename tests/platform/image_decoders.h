// Readers of the images the terminal writer sends, written from the protocols'
// descriptions and kept apart from the encoders: a sixel decoder, and a kitty
// graphics reader (base64, zlib with stored and fixed-code deflate blocks, RGB).
// They read what a VirtualTerminal kept of each DCS and APC string.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/virtual_terminal.h"

// Both decoders return this and report trouble through error, not by throwing. px is row by row
// and may be partly filled when error is set, so look at error before the pixels.
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB; kNotDrawn where the image drew nothing
  std::string error;         // empty when the image was valid
  // A drawn colour uses only the low 24 bits, so the set top byte keeps an undrawn pixel apart
  // from black, which is 0.
  static constexpr uint32_t kNotDrawn = 0xFF000000;
  // There is no range check: x must lie in 0..width-1 and y in 0..height-1.
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

// body: what follows ESC P up to ESC backslash.
inline DecodedImage DecodeSixel(const std::string& body) {
  DecodedImage im;
  // Parameters before the q are skipped unread.
  size_t i = body.find('q');
  if (i == std::string::npos) {
    im.error = "no sixel introducer";
    return im;
  }
  ++i;
  // Without a digit at i this gives 0 and does not move, so an omitted parameter counts as 0.
  auto number = [&] {
    int v = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') v = v * 10 + (body[i++] - '0');
    return v;
  };
  auto skip = [&](char c) {
    if (i < body.size() && body[i] == c) ++i;
  };
  // Registers start at 0, so a colour selected but never defined draws black.
  uint32_t reg[256] = {};
  int colour = 0, x = 0, y = 0;
  // Draws one sixel count times from x on, lowest bit at the top: 'A' is 65 - 63 = 2, which sets
  // only the pixel at y + 1.
  auto put = [&](int bits, int count) {
    for (int n = 0; n < count; ++n, ++x) {
      for (int k = 0; k < 6; ++k) {
        if (!(bits >> k & 1)) continue;
        // The size is 0 by 0 until the raster attributes are read, so a pixel drawn before them
        // ends here too. Clear bits are not checked, so blank sixels may run past the edge.
        if (x >= im.width || y + k >= im.height) {
          im.error = "a pixel outside the raster at " + std::to_string(x) + "," + std::to_string(y + k);
          return;
        }
        im.px[static_cast<size_t>(y + k) * im.width + x] = reg[colour];
      }
    }
  };
  while (i < body.size() && im.error.empty()) {
    const char c = body[i];
    if (c == '"') {
      ++i;
      // The first two numbers, the pixel aspect ratio, are read only to get past them.
      number();
      skip(';');
      number();
      skip(';');
      im.width = number();
      skip(';');
      im.height = number();
      im.px.assign(static_cast<size_t>(im.width) * im.height, DecodedImage::kNotDrawn);
    } else if (c == '#') {
      ++i;
      // The mask keeps the index inside reg: 256 becomes 0.
      colour = number() & 255;
      // A bare number only selects the register; with parameters it is defined as well and stays
      // selected.
      if (i < body.size() && body[i] == ';') {
        ++i;
        if (number() != 2) im.error = "a colour not in RGB";
        uint32_t v = 0;
        for (int k = 0; k < 3; ++k) {
          skip(';');
          // Percent to 0..255, rounded: 50 gives 12800 / 100 = 128, and 100 gives 255.
          v = v << 8 | static_cast<uint32_t>((number() * 255 + 50) / 100);
        }
        reg[colour] = v;
      }
    } else if (c == '!') {
      ++i;
      const int count = number();
      if (i >= body.size() || body[i] < 63 || body[i] > 126) im.error = "a repeat without a sixel";
      else put(body[i++] - 63, count);
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can fill in pixels. Clear
      // bits leave what is already there.
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      y += 6;
      ++i;
    } else if (c >= 63 && c <= 126) {
      put(c - 63, 1);
      ++i;
    } else {
      im.error = std::string("a stray byte ") + std::to_string(static_cast<unsigned char>(c));
    }
  }
  return im;
}

// A zlib stream's data; false on anything this reader does not know.
inline bool Inflate(const std::string& z, std::string& out) {
  // Two header bytes and four of checksum are the least there can be. The header read as one
  // big-endian number must divide by 31, as 0x7801 = 30721 = 31 * 991 does, and the low four bits
  // 8 mean deflate.
  if (z.size() < 6 || (static_cast<uint8_t>(z[0]) * 256 + static_cast<uint8_t>(z[1])) % 31 != 0 ||
      (z[0] & 0x0F) != 8)
    return false;
  size_t bit = 16;
  const size_t limit = (z.size() - 4) * 8;  // the Adler-32 sum follows the deflate data
  bool past = false;
  // Past the end this gives zero bits and sets past, so callers need no check per bit, but a
  // result counts only while past is false.
  auto next = [&]() -> uint32_t {
    if (bit >= limit) {
      past = true;
      return 0;
    }
    uint32_t b = (z[bit / 8] >> (bit % 8)) & 1;
    ++bit;
    return b;
  };
  // Plain numbers come least significant bit first, the opposite of code().
  auto bits = [&](int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v |= next() << k;
    return v;
  };
  auto code = [&](int n) {  // Huffman codes come most significant bit first
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 1 | next();
    return v;
  };
  static const int lBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int lExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  for (bool last = false; !last;) {
    last = bits(1);
    const uint32_t type = bits(2);
    if (type == 0) {
      // A stored block starts on a byte boundary: after the three header bits of a first block,
      // bit 19 moves up to 24.
      bit = (bit + 7) / 8 * 8;
      const size_t at = bit / 8;
      const size_t len = static_cast<uint8_t>(z[at]) | static_cast<uint8_t>(z[at + 1]) << 8;
      out.append(z, at + 4, len);
      bit += (4 + len) * 8;
      continue;
    }
    if (type != 1) return false;
    for (;;) {
      if (past) return false;
      // Fixed codes are 7, 8 or 9 bits long, and their leading bits tell which. Seven bits up to
      // 23 are the symbols 256..279; otherwise an eighth bit is read, and a ninth from 0xC8 on.
      // 'A' is 0x71: its first seven bits are 56, the eighth makes 0x71, and less 0x30 that is
      // 0x41.
      uint32_t s = code(7);
      if (s <= 23) {
        s += 256;
      } else {
        s = s << 1 | code(1);
        if (s >= 0x30 && s <= 0xBF) s -= 0x30;
        else if (s >= 0xC0 && s <= 0xC7) s = s - 0xC0 + 280;
        else s = (s << 1 | code(1)) - 0x190 + 144;
      }
      if (s < 256) {
        out += static_cast<char>(s);
        continue;
      }
      if (s == 256 || past) break;
      // The fixed code can also spell 286 and 287, which have no entry in the tables.
      if (s > 285) return false;
      // Symbol 266 has base 13 and one extra bit, so it means a length of 13 or 14.
      const int length = lBase[s - 257] + static_cast<int>(bits(lExtra[s - 257]));
      const uint32_t d = code(5);
      if (d > 29) return false;
      const int extra = d < 4 ? 0 : static_cast<int>(d / 2 - 1);
      // From code 4 on, two codes share each count of extra bits: d = 5 has one, with base (3 <<
      // 1) + 1 = 7, so the distance is 7 or 8.
      const int base = d < 4 ? static_cast<int>(d) + 1 : ((2 + (d & 1)) << extra) + 1;
      const size_t distance = static_cast<size_t>(base) + bits(extra);
      if (distance > out.size()) return false;
      // Copied byte by byte because a match may overlap what it writes: after "ab", distance 2 and
      // length 5 append "ababa".
      for (int k = 0; k < length; ++k) out += out[out.size() - distance];
    }
  }
  if (past) return false;
  const uint8_t* a = reinterpret_cast<const uint8_t*>(z.data() + z.size() - 4);
  uint32_t adler = static_cast<uint32_t>(a[0]) << 24 | a[1] << 16 | a[2] << 8 | a[3], s1 = 1, s2 = 0;
  // The Adler-32 sum runs over all of out, so out must be empty on entry or a good stream fails.
  for (unsigned char c : out) {
    s1 = (s1 + c) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  return adler == (s2 << 16 | s1);
}

// Bad input clears *ok but decoding goes on, so the caller must look at ok before using the
// result.
inline std::string DecodeBase64(const std::string& s, bool* ok) {
  std::string out;
  uint32_t acc = 0;
  int n = 0;
  *ok = s.size() % 4 == 0;
  for (char c : s) {
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (c == '=') break;
    if (v < 0) *ok = false;
    acc = acc << 6 | static_cast<uint32_t>(v & 63);
    if (++n == 4) {
      out += static_cast<char>(acc >> 16);
      out += static_cast<char>(acc >> 8);
      out += static_cast<char>(acc);
      acc = 0;
      n = 0;
    }
  }
  // Two characters left over hold 12 bits, one byte and four of padding: "QQ==" gives 1040 >> 4 =
  // 65, 'A'. Three hold 18 bits, two bytes and two of padding.
  if (n == 2) out += static_cast<char>(acc >> 4);
  if (n == 3) {
    out += static_cast<char>(acc >> 10);
    out += static_cast<char>(acc >> 2);
  }
  return out;
}

// What a kitty terminal made of the APC strings: images transmitted and placed,
// and deletions, in order.
struct KittyCommand {
  std::map<std::string, std::string> keys;  // of the first chunk
  int row = 0, col = 0;                     // the cursor at the first chunk
  DecodedImage image;                       // a=T
};

// Chunks are joined until one comes without m=1, and only then is the payload decoded, since
// base64 and zlib run over the whole transfer. open carries that state from string to string.
inline std::vector<KittyCommand> ReadKitty(const std::vector<VirtualTerminal::Image>& strings) {
  std::vector<KittyCommand> commands;
  std::string payload;
  bool open = false;
  for (const VirtualTerminal::Image& s : strings) {
    if (s.kind != '_' || s.body.empty() || s.body[0] != 'G') continue;
    size_t semi = s.body.find(';');
    std::map<std::string, std::string> keys;
    // The keys stand between the G and the semicolon; without a semicolon the rest of the string
    // is keys and there is no payload.
    std::string list = s.body.substr(1, semi == std::string::npos ? std::string::npos : semi - 1);
    for (size_t at = 0; at < list.size();) {
      size_t comma = list.find(',', at);
      if (comma == std::string::npos) comma = list.size();
      std::string kv = list.substr(at, comma - at);
      size_t eq = kv.find('=');
      if (eq != std::string::npos) keys[kv.substr(0, eq)] = kv.substr(eq + 1);
      at = comma + 1;
    }
    if (!open) {
      commands.push_back({keys, s.row, s.col, {}});
      payload.clear();
    } else if (keys.size() != 1 || !keys.count("m")) {
      commands.back().image.error = "a later chunk with keys other than m";
    }
    if (semi != std::string::npos) payload += s.body.substr(semi + 1);
    open = keys.count("m") && keys["m"] == "1";
    if (open) continue;
    KittyCommand& c = commands.back();
    // Other commands keep an empty image. Looking keys up with [] adds an empty entry for a
    // missing one, so a test should compare the value, not ask whether the key exists.
    if (c.keys["a"] != "T") continue;
    bool ok = false;
    std::string data = DecodeBase64(payload, &ok), raw;
    if (!ok) c.image.error = "bad base64";
    if (c.keys["o"] == "z") {
      if (!Inflate(data, raw)) c.image.error = "bad zlib stream";
    } else {
      raw = data;
    }
    c.image.width = std::stoi(c.keys["s"]);
    c.image.height = std::stoi(c.keys["v"]);
    // Three bytes a pixel: a 2 x 2 image must give exactly 12.
    if (c.keys["f"] != "24" || raw.size() != static_cast<size_t>(c.image.width) * c.image.height * 3) {
      c.image.error = "not " + c.keys["s"] + " x " + c.keys["v"] + " RGB: " + std::to_string(raw.size()) + " bytes";
      continue;
    }
    for (size_t p = 0; p < raw.size(); p += 3)
      c.image.px.push_back(static_cast<uint8_t>(raw[p]) << 16 | static_cast<uint8_t>(raw[p + 1]) << 8 |
                           static_cast<uint8_t>(raw[p + 2]));
  }
  return commands;
}
