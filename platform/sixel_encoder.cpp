#include "platform/sixel_encoder.h"

#include <algorithm>
#include <vector>

namespace {

void AppendNumber(std::string& out, int v) { out += std::to_string(v); }

// A colour channel 0..255 as the percentage the sixel colour definition takes.
int Percent(uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

void AppendRun(std::string& out, char c, int n) {
  if (n >= 4) {
    out += '!';
    AppendNumber(out, n);
    out += c;
  } else {
    out.append(static_cast<size_t>(n), c);
  }
}

}  // namespace

void AppendSixelImage(const uint8_t* pixels, int width, int height, const uint32_t palette[16], std::string& out) {
  if (width <= 0 || height <= 0) return;
  bool used[16] = {};
  for (int i = 0; i < width * height; ++i) used[pixels[i] & 15] = true;
  // P2 = 1: what the image does not draw keeps what was there, so a terminal does
  // not first fill the raster with colour 0. Raster attributes: square pixels and
  // the exact size.
  out += "\x1BP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);
  for (int c = 0; c < 16; ++c) {
    if (!used[c]) continue;
    out += '#';
    AppendNumber(out, c);
    out += ";2;";
    AppendNumber(out, Percent(palette[c] >> 16 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(palette[c] >> 8 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(palette[c] & 0xFF));
  }
  std::vector<uint8_t> bits(static_cast<size_t>(16) * width);
  for (int top = 0; top < height; top += 6) {
    std::fill(bits.begin(), bits.end(), 0);
    bool present[16] = {};
    const int lines = std::min(6, height - top);
    for (int k = 0; k < lines; ++k) {
      const uint8_t* row = pixels + static_cast<size_t>(top + k) * width;
      for (int x = 0; x < width; ++x) {
        const int c = row[x] & 15;
        bits[static_cast<size_t>(c) * width + x] |= static_cast<uint8_t>(1 << k);
        present[c] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!present[c]) continue;
      if (!first) out += '$';  // back to the start of this sixel line for the next colour
      first = false;
      out += '#';
      AppendNumber(out, c);
      const uint8_t* b = bits.data() + static_cast<size_t>(c) * width;
      int end = width;
      while (end > 0 && b[end - 1] == 0) --end;  // nothing of this colour to the right
      for (int x = 0; x < end;) {
        int n = 1;
        while (x + n < end && b[x + n] == b[x]) ++n;
        AppendRun(out, static_cast<char>(63 + b[x]), n);
        x += n;
      }
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1B\\";
}
