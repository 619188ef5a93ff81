#include "platform/terminal_replies.h"

#include <algorithm>

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kMaxReply = 256;  // longer is no answer of ours

struct Csi {
  char marker = 0, intermediate = 0, final = 0;
  int params[16] = {};
  int count = 0;
};

// Pre: s[i] == ESC and s[i + 1] == '['. The length of the sequence, 0 when it is
// incomplete or broken (then it is left to the key decoder).
size_t ParseCsi(const std::string& s, size_t i, Csi& q) {
  size_t j = i + 2;
  if (j < s.size() && (s[j] == '?' || s[j] == '>' || s[j] == '=' || s[j] == '<')) q.marker = s[j++];
  for (; j < s.size() && j - i < kMaxReply; ++j) {
    unsigned char c = static_cast<unsigned char>(s[j]);
    if (c >= '0' && c <= '9') {
      if (q.count == 0) q.count = 1;
      int& p = q.params[q.count - 1];
      p = std::min(p * 10 + (c - '0'), 1 << 20);
    } else if (c == ';') {
      if (q.count == 0) q.count = 1;
      if (q.count < 16) ++q.count;
    } else if (c >= 0x20 && c <= 0x2F) {
      q.intermediate = static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      q.final = static_cast<char>(c);
      return j + 1 - i;
    } else {
      return 0;
    }
  }
  return 0;
}

// Takes one answer at s[i] (an ESC) into r; its length, 0 when it is none.
size_t TakeOne(const std::string& s, size_t i, TerminalReplies& r) {
  if (i + 2 >= s.size()) return 0;
  if (s[i + 1] == '_' && s[i + 2] == 'G') {  // a kitty graphics answer: ESC _ G keys ; message ESC backslash
    size_t end = s.find("\x1B\\", i + 3);
    if (end == std::string::npos || end - i > kMaxReply) return 0;
    std::string body = s.substr(i + 3, end - i - 3);
    size_t semi = body.find(';');
    std::string keys = body.substr(0, semi);
    bool ours = ("," + keys + ",").find(",i=31,") != std::string::npos;
    if (ours && semi != std::string::npos && body.compare(semi + 1, 2, "OK") == 0) r.kittyGraphics = true;
    return end + 2 - i;
  }
  if (s[i + 1] != '[') return 0;
  Csi q;
  size_t n = ParseCsi(s, i, q);
  if (n == 0) return 0;
  if (q.marker == 0 && q.intermediate == 0 && q.final == 'R' && q.count == 2 && !r.position) {
    r.position = true;
    r.row = q.params[0];
    r.col = q.params[1];
    return n;
  }
  if (q.marker == '?' && q.intermediate == 0 && q.final == 'c' && !r.attributes) {
    r.attributes = true;
    for (int k = 0; k < q.count; ++k) r.sixel |= q.params[k] == 4;
    return n;
  }
  if (q.marker == 0 && q.intermediate == 0 && q.final == 't' && q.count == 3) {
    if (q.params[0] == 6) {
      r.cellHeight = q.params[1];
      r.cellWidth = q.params[2];
      return n;
    }
    if (q.params[0] == 4) {
      r.areaHeight = q.params[1];
      r.areaWidth = q.params[2];
      return n;
    }
  }
  if (q.marker == '?' && q.intermediate == 0 && q.final == 'S' && q.params[0] == 2) {
    if (q.count == 4 && q.params[1] == 0) {  // 0: success; otherwise the terminal cannot tell
      r.sixelMaxWidth = q.params[2];
      r.sixelMaxHeight = q.params[3];
    }
    return n;
  }
  return 0;
}

}  // namespace

void TakeTerminalReplies(std::string& bytes, TerminalReplies& replies) {
  std::string rest;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == kEsc) {
      size_t n = TakeOne(bytes, i, replies);
      if (n > 0) {
        i += n;
        continue;
      }
    }
    rest += bytes[i++];
  }
  bytes.swap(rest);
}

bool CellSizeFromPixels(int pixelWidth, int pixelHeight, int cols, int rows, int* cellWidth, int* cellHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || cols <= 0 || rows <= 0) return false;
  const int w = pixelWidth / cols, h = pixelHeight / rows;
  // Smaller is no cell of text anyone reads (and a sixel image ending in the last
  // row but one would scroll the screen); larger is none either.
  if (w < 4 || h < 8 || w > 512 || h > 512) return false;
  *cellWidth = w;
  *cellHeight = h;
  return true;
}

GraphicsPlan PlanGraphics(GraphicsChoice choice, const TerminalReplies& r, int windowPixelWidth,
                          int windowPixelHeight, int cols, int rows) {
  GraphicsPlan plan;
  if (choice == GraphicsChoice::kCells) return plan;
  // The kitty protocol places images over cells and scales them there: it needs
  // no pixel size. It comes first where a terminal has both, because its images
  // lie under the text rather than in place of it.
  if (choice == GraphicsChoice::kKitty || (choice == GraphicsChoice::kAuto && r.kittyGraphics)) {
    plan.mode = GraphicsMode::kKitty;
    return plan;
  }
  if (choice == GraphicsChoice::kAuto && !r.sixel) return plan;
  // A sixel image is drawn in the terminal's pixels: without the cell size the
  // image cannot be made to line up with the text, and the cells stay.
  int w = 0, h = 0;
  bool known = CellSizeFromPixels(r.cellWidth, r.cellHeight, 1, 1, &w, &h) ||
               CellSizeFromPixels(r.areaWidth, r.areaHeight, cols, rows, &w, &h) ||
               CellSizeFromPixels(windowPixelWidth, windowPixelHeight, cols, rows, &w, &h);
  if (!known) return plan;
  plan.mode = GraphicsMode::kSixel;
  plan.cellWidth = w;
  plan.cellHeight = h;
  // xterm drops an image wider than its limit (1000 pixels unless configured);
  // a terminal that does not tell gets pieces of at most that.
  plan.maxImageWidth = r.sixelMaxWidth > 0 ? r.sixelMaxWidth : 1000;
  return plan;
}
