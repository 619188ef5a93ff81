#include "platform/kitty_graphics.h"

#include "platform/zlib_stream.h"

namespace {

// Base64 per APC sequence; the protocol asks for at most 4096, whole groups of 4.
constexpr size_t kChunk = 4096;
// Below every cell that has a background colour of its own: the text's reverse
// bars and blank rows hide the image as they hide the plane on the PC-98.
constexpr const char* kUnderColouredCells = "-1073741825";

}  // namespace

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

void AppendKittyImage(uint32_t id, const uint8_t* rgb, int width, int height, int cols, int rows, std::string& out) {
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const std::string payload = Base64(ZlibCompress(rgb, rowBytes * height, rowBytes));
  for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < payload.size();
    out += "\x1B_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",i=" + std::to_string(id) + ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows) +
             ",z=" + kUnderColouredCells + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, kChunk);
    out += "\x1B\\";
  }
}

void AppendKittyDelete(uint32_t id, std::string& out) {
  out += "\x1B_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1B\\";
}
