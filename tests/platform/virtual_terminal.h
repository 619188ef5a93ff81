// Just enough of a terminal to replay what tavro writes to it and look at what
// it then shows: cursor addressing, clear, erase to the end of the line, SGR
// colours and underline, and wide characters that blank their other half when
// half of them is overwritten. Images (sixel DCS, kitty APC strings) are kept with
// the cell they were sent at, for the image decoders. Everything else (modes,
// keypad, charsets) is taken and ignored.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sjis.h"

struct VirtualTerminal {
  struct Cell {
    char32_t ch = U' ';
    bool continuation = false;  // the right half of a wide character
    int fg = -1, bg = -1;
    bool underline = false;
    int written = 0;  // when it was last written (see seq)
  };
  explicit VirtualTerminal(bool ambiguousWide, int cols = 80, int rows = 25)
      : wide(ambiguousWide), cols(cols), rows(rows), grid(rows, std::vector<Cell>(cols)) {}

  bool wide;
  int cols, rows;
  std::vector<std::vector<Cell>> grid;
  int row = 0, col = 0, fg = -1, bg = -1;
  bool underline = false;
  int clears = 0;  // how often the screen was cleared
  struct Image {
    int row, col;
    char kind;         // 'P' a DCS (sixel), '_' an APC (kitty)
    std::string body;  // between the introducer and ESC backslash
    int seq;
  };
  std::vector<Image> images;
  int seq = 0;  // counts the cells written and the images, in order
  int clearedAt = 0;

  int Width(char32_t c) const {
    if (sjis::IsCertainlyWide(c)) return 2;
    if (c < 0x7F || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return wide ? 2 : 1;
  }
  void Blank(int r, int c) {
    grid[r][c].ch = U' ';
    grid[r][c].continuation = false;
  }
  void Put(char32_t c) {
    int w = Width(c);
    if (col + w > cols) return;
    for (int k = col; k < col + w; ++k) {  // a wide character loses both halves
      if (grid[row][k].continuation && k > 0) Blank(row, k - 1);
      if (k + 1 < cols && grid[row][k + 1].continuation) Blank(row, k + 1);
    }
    for (int k = 0; k < w; ++k) {
      Cell& cell = grid[row][col + k];
      cell.ch = k == 0 ? c : U' ';
      cell.continuation = k > 0;
      cell.fg = fg;
      cell.bg = bg;
      cell.underline = underline;
      cell.written = ++seq;
    }
    col = std::min(col + w, cols - 1);
  }
  void Sgr(const std::vector<int>& p) {
    if (p.empty()) fg = bg = -1, underline = false;
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      if (v == 0) fg = bg = -1, underline = false;
      else if (v == 4) underline = true;
      else if (v == 24) underline = false;
      else if (v == 39) fg = -1;
      else if (v == 49) bg = -1;
      else if (v >= 30 && v <= 37) fg = v - 30;
      else if (v >= 40 && v <= 47) bg = v - 40;
      else if (v >= 90 && v <= 97) fg = v - 90 + 8;
      else if (v >= 100 && v <= 107) bg = v - 100 + 8;
      else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? fg : bg) = p[i + 2];
        i += 2;
      }
    }
  }
  void Run(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      unsigned char b = s[i];
      if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
        size_t j = i + 2;
        bool priv = j < s.size() && (s[j] == '?' || s[j] == '>' || s[j] == '<');
        if (priv) ++j;
        std::vector<int> p;
        int v = -1;
        while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == ' ')) {
          if (s[j] == ';') p.push_back(v < 0 ? 0 : v), v = -1;
          else if (s[j] != ' ') v = (v < 0 ? 0 : v * 10) + (s[j] - '0');
          ++j;
        }
        if (v >= 0) p.push_back(v);
        char f = s[j];
        if (!priv && f == 'H') {  // a place beyond the edge is the edge, as terminals take it
          row = std::clamp((p.size() > 0 && p[0] > 0 ? p[0] : 1), 1, rows) - 1;
          col = std::clamp((p.size() > 1 && p[1] > 0 ? p[1] : 1), 1, cols) - 1;
        } else if (!priv && f == 'J') {
          for (auto& r : grid) r.assign(cols, Cell{});
          ++clears;
          clearedAt = ++seq;  // the images go too
        } else if (!priv && f == 'K') {
          for (int c = col; c < cols; ++c) grid[row][c] = Cell{' ', false, fg, bg, false, ++seq};
        } else if (!priv && f == 'm') {
          Sgr(p);
        }
        i = j + 1;
      } else if (b == 0x1B && i + 1 < s.size() && (s[i + 1] == 'P' || s[i + 1] == '_')) {
        size_t end = s.find("\x1B\\", i + 2);
        if (end == std::string::npos) end = s.size();
        images.push_back({row, col, s[i + 1], s.substr(i + 2, end - i - 2), ++seq});
        i = end + 2;
      } else if (b == 0x1B) {
        i += (i + 1 < s.size() && s[i + 1] == '(') ? 3 : 2;
      } else if (b < 0x20) {
        ++i;
      } else {
        Put(sjis::DecodeUtf8(s, i));
      }
    }
  }
  std::string Row(int r) const {  // UTF-8, the right halves left out
    std::string out;
    for (const Cell& c : grid[r]) {
      if (!c.continuation) sjis::AppendUtf8(out, c.ch);
    }
    return out;
  }
};

