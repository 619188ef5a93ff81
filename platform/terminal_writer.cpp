#include "platform/terminal_writer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/sjis.h"
#include "platform/terminal_graphics.h"
#include "platform/terminal_palette.h"

namespace {

constexpr char32_t kBarGlyph = U'\u258F';       // LEFT ONE EIGHTH BLOCK: the vertical-line attribute
constexpr char32_t kShadeGlyph = U'\u2592';     // MEDIUM SHADE: the 50 % checkerboard
constexpr char32_t kNeutralSingle = U'?';       // a cell that cannot be shown
constexpr char32_t kNeutralDouble = U'\u3013';  // GETA MARK: a double-byte character that cannot be shown

bool CertainlyNarrow(char32_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xFF61 && c <= 0xFF9F); }

// The glyph in the output encoding; empty when the codeset has no form for it.
std::string Encode(TerminalWriter& w, char32_t c) {
  std::string s;
  if (w.utf8) {
    sjis::AppendUtf8(s, c);
    return s;
  }
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  auto it = w.encoded.find(c);
  if (it != w.encoded.end()) return it->second;
  if (w.toCodeset != reinterpret_cast<iconv_t>(-1)) {
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                  static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
    char buf[16];
    char* ip = in;
    char* op = buf;
    size_t il = sizeof in, ol = sizeof buf;
    iconv(w.toCodeset, nullptr, nullptr, nullptr, nullptr);
    if (iconv(w.toCodeset, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) {
      char* flushOp = op;
      iconv(w.toCodeset, nullptr, nullptr, &flushOp, &ol);  // shift states back to the initial one
      s.assign(buf, flushOp);
    }
  }
  w.encoded.emplace(c, s);
  return s;
}

// Pre: w.cursorRow/cursorCol tell where the terminal's cursor is (or -1).
void MoveTo(TerminalWriter& w, std::string& out, int row, int col) {
  if (w.cursorRow == row && w.cursorCol == col) return;
  out += CursorTo(w.caps, row, col);
  w.cursorRow = row;
  w.cursorCol = col;
}

void ResetSgr(TerminalWriter& w, std::string& out) {
  out += w.caps.sgr0;
  w.sgrKnown = true;
  w.sgrFg = w.sgrBg = -1;
  w.sgrFlags = 0;
}

void SetSgr(TerminalWriter& w, std::string& out, const ShownCell& c) {
  const uint8_t style = c.flags & (kShownUnderline | kShownBlink);
  if (!w.sgrKnown || (w.sgrFlags & kShownBlink && !(style & kShownBlink))) {
    ResetSgr(w, out);
  } else if (w.sgrFlags & kShownUnderline && !(style & kShownUnderline)) {
    if (w.caps.rmul.empty()) {
      ResetSgr(w, out);
    } else {
      out += w.caps.rmul;
      w.sgrFlags &= ~kShownUnderline;
    }
  }
  if (style & kShownUnderline && !(w.sgrFlags & kShownUnderline)) out += w.caps.smul;
  if (style & kShownBlink && !(w.sgrFlags & kShownBlink)) out += w.caps.blink;
  w.sgrFlags = style;
  if (w.sgrFg != c.fg && c.fg < w.caps.setaf.size()) out += w.caps.setaf[c.fg];
  if (c.flags & kShownClearBackground) {
    if (w.sgrBg != -1) out += "\x1B[49m";  // the terminal's own background
    w.sgrBg = -1;
  } else {
    if (w.sgrBg != c.bg && c.bg < w.caps.setab.size()) out += w.caps.setab[c.bg];
    w.sgrBg = c.bg;
  }
  w.sgrFg = c.fg;
}

// What the graphics plane shows behind each cell of the shown rows.
// Pre: lineMode is 20 or 25 (cells 8 x 20 or 8 x 16 pixels).
void SampleGraphics(TerminalWriter& w, const GraphicsPlane& g, int shownRows) {
  const int h = shownRows == 20 ? 20 : 16;
  const uint8_t background = g.background & 15;
  for (int y = 0; y < shownRows; ++y) {
    for (int x = 0; x < kScreenCols; ++x) {
      int counts[16] = {};
      bool checker = true;
      const uint8_t* base = g.px + (y * h) * kGraphWidth + x * 8;
      for (int py = 0; py < h; ++py) {
        const uint8_t* line = base + py * kGraphWidth;
        for (int px = 0; px < 8; ++px) {
          uint8_t v = line[px] & 15;
          ++counts[v];
          if ((px > 0 && v == (line[px - 1] & 15)) || (py > 0 && v == (line[px - kGraphWidth] & 15))) {
            checker = false;
          }
        }
      }
      CellBackdrop& b = w.backdrop[y * kScreenCols + x];
      b = CellBackdrop{};
      int distinct = 0, lo = -1, hi = -1;
      for (int v = 0; v < 16; ++v) {
        if (counts[v] == 0) continue;
        ++distinct;
        if (lo < 0) lo = v;
        hi = v;
      }
      auto shows = [&](int v) { return static_cast<uint8_t>(v == 0 ? background : v); };
      if (distinct == 2 && checker && shows(lo) != shows(hi)) {
        b.shade = true;
        b.colour = shows(hi);  // the pattern's dots: the colour that is not the background's 0
        b.other = shows(lo);
        continue;
      }
      int shown[16] = {};
      for (int v = 0; v < 16; ++v) shown[shows(v)] += counts[v];
      int best = 0;
      for (int v = 1; v < 16; ++v) {
        if (shown[v] >= shown[best]) best = v;
      }
      b.colour = static_cast<uint8_t>(best);
    }
  }
}

struct RowContext {
  const TextScreen& screen;
  const TerminalWriter& w;
  uint8_t graphColour[16];
  uint8_t textColour[8];
  char32_t bar, shade;  // 0: the terminal cannot show that glyph in one cell
  int imageRows;        // rows 0 .. imageRows - 1 lie over an image of the plane (none in the cells mode)
};

// onTop: something is drawn in the cell (a character, a line), so a checkerboard
// behind it becomes its quieter colour; a plain blank cell shows the pattern's.
ShownCell Look(const RowContext& r, int idx, char32_t glyph, bool onTop = true) {
  const uint16_t a = r.screen.attrs[idx];
  const uint8_t ink = r.textColour[AttrColour(a)];
  const CellBackdrop& b = r.w.backdrop[idx];
  uint8_t paper = r.graphColour[b.colour];
  // Behind a character a checkerboard becomes one colour: the one between its dots
  // (the plane's background, mostly), unless the text has that colour itself.
  if (onTop && b.shade && r.graphColour[b.other] != ink) paper = r.graphColour[b.other];
  ShownCell c;
  c.glyph = glyph;
  if (a & kAttrReverse) {  // the cell is filled with the attribute colour; the glyph lets the graphics through
    c.fg = paper;
    c.bg = ink;
  } else {
    c.fg = ink;
    c.bg = paper;
  }
  if (a & kAttrUnderline) c.flags |= kShownUnderline;
  if (a & kAttrBlink) c.flags |= kShownBlink;
  // Kitty: the image lies under the text and holds the cell's paper.
  if (r.w.graphics == GraphicsMode::kKitty && idx / kScreenCols < r.imageRows) {
    c.flags |= kShownClearBackground;
    if (!(a & kAttrReverse)) {
      c.flags |= kShownPlanePaper;
      c.bg = 0;
    }
  }
  return c;
}

// A cell without a visible character: frame line, graphics, or nothing.
ShownCell BlankLook(const RowContext& r, int idx) {
  const uint16_t a = r.screen.attrs[idx];
  if (a & kAttrVLine) return Look(r, idx, r.bar ? r.bar : U'|');
  const CellBackdrop& b = r.w.backdrop[idx];
  // An underline over a checkerboard is drawn on a plain background, so that the
  // frame keeps its colour.
  const bool plain = !(a & (kAttrReverse | kAttrUnderline));
  const bool overImage = idx / kScreenCols < r.imageRows;
  if (plain && overImage && r.w.graphics == GraphicsMode::kSixel) {
    ShownCell c;  // nothing drawn in the cell: the image shows
    c.glyph = ShownCell::kImageGlyph;
    return c;
  }
  if (b.shade && plain && r.shade && !overImage) {
    ShownCell c;
    c.glyph = r.shade;
    c.fg = r.graphColour[b.colour];
    c.bg = r.graphColour[b.other];
    if (a & kAttrBlink) c.flags |= kShownBlink;
    return c;
  }
  return Look(r, idx, U' ', !plain);
}

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// The cells of screen row y (0-based) as the terminal should show them.
void DesiredRow(const RowContext& r, int y, int shownRows, ShownCell* row) {
  const TextScreen& s = r.screen;
  for (int x = 0; x < kScreenCols; ++x) {
    const int idx = y * kScreenCols + x;
    if (y >= shownRows) {
      ShownCell c;
      c.glyph = U' ';
      c.fg = r.textColour[7];
      c.bg = r.textColour[0];
      row[x] = c;
      continue;
    }
    const uint16_t a = s.attrs[idx];
    const bool shown = (a & kAttrShown) != 0;
    CellGlyph g = DecodeCell(s.chars[idx]);
    if (g.kind == CellGlyph::kDoubleLeft && x + 1 < kScreenCols) {
      // The right cell is compared with the word the pair's right half must have:
      // the right half of a pair with lead 0xF0..0xFC reads like the left half of a
      // JIS character when decoded on its own.
      uint16_t leftWord, rightWord;
      DoubleCells(g.sjisLead, g.sjisTrail, &leftWord, &rightWord);
      if (s.chars[idx + 1] == rightWord) {
        if (!shown) {
          row[x] = BlankLook(r, idx);
          row[x + 1] = BlankLook(r, idx + 1);
        } else {
          char32_t u = sjis::ToUnicode(g.sjisLead, g.sjisTrail);
          if (u < 0x20 || IsPrivateUse(u)) u = kNeutralDouble;
          ShownCell c = Look(r, idx, u);  // the left cell's attribute holds for the whole character
          c.flags |= kShownPairLeft;
          row[x] = c;
          c.flags = static_cast<uint8_t>((c.flags & ~kShownPairLeft) | kShownPairRight);
          row[x + 1] = c;
        }
        ++x;
        continue;
      }
    }
    if (g.kind == CellGlyph::kBlank || !shown) {
      row[x] = BlankLook(r, idx);
      continue;
    }
    char32_t u = kNeutralSingle;  // also a half of a character whose other half is missing
    if (g.kind == CellGlyph::kSingle) {
      u = sjis::SingleToUnicode(g.sjisLead);
      if (u < 0x20 || u == 0x7F) u = kNeutralSingle;
    }
    row[x] = Look(r, idx, u);
  }
}

void EmitRow(TerminalWriter& w, std::string& out, int y, const ShownCell* row) {
  ShownCell* shadow = w.shadow + y * kScreenCols;
  // Both halves of a pair carry the pair's glyph and colours, so a pair that is
  // wanted, or shown now and overwritten, always differs in both of its cells:
  // rewriting half of a wide character never leaves the other half stale.
  bool changed[kScreenCols];
  bool any = false;
  for (int x = 0; x < kScreenCols; ++x) any |= (changed[x] = !(row[x] == shadow[x]));
  if (!any) return;
  const bool lastRow = y == w.rows - 1;
  for (int x = 0; x < kScreenCols; ++x) {
    if (!changed[x]) continue;
    const ShownCell& d = row[x];
    if (d.glyph == ShownCell::kImageGlyph) {  // the image was sent before the text
      shadow[x] = d;
      continue;
    }
    if (d.flags & kShownPairRight) {  // written with its left half (a pair never starts in column 80)
      shadow[x] = d;
      continue;
    }
    const bool pair = (d.flags & kShownPairLeft) != 0;
    const int lastCol = pair ? x + 1 : x;
    if (lastRow && lastCol == w.cols - 1 && !w.caps.lastCellSafe) {
      // Writing there would scroll the whole terminal: leave the cell out.
      shadow[x] = d;
      if (pair) {
        shadow[x + 1] = row[x + 1];
        ++x;
      }
      continue;
    }
    SetSgr(w, out, d);
    if (pair) {
      std::string glyph = Encode(w, d.glyph);
      if (!glyph.empty() && sjis::IsCertainlyWide(d.glyph)) {
        MoveTo(w, out, y, x);
        out += glyph;
        w.cursorCol = x + 2 < w.cols ? x + 2 : -1;
      } else {
        if (glyph.empty()) glyph = Encode(w, kNeutralDouble);
        if (glyph.empty()) glyph = "?";
        // Ambiguous width: a terminal may draw it in one cell or in two. A space in
        // the right cell first, then the glyph, then an explicit position: either way
        // both cells are right and nothing after them shifts.
        MoveTo(w, out, y, x + 1);
        out += ' ';
        w.cursorCol = -1;
        MoveTo(w, out, y, x);
        out += glyph;
        w.cursorRow = w.cursorCol = -1;
      }
      shadow[x] = d;
      shadow[x + 1] = row[x + 1];
      ++x;
      continue;
    }
    MoveTo(w, out, y, x);
    std::string glyph = Encode(w, d.glyph);
    out += glyph.empty() ? std::string("?") : glyph;
    if (CertainlyNarrow(d.glyph) && x + 1 < w.cols) {
      w.cursorCol = x + 1;
    } else {
      w.cursorRow = w.cursorCol = -1;  // the bar and shade glyphs are ambiguous too
    }
    shadow[x] = d;
  }
}

void ShowNotice(TerminalWriter& w, std::string& out, int needRows) {
  RemovePlaneImages(w, out);
  ResetSgr(w, out);
  out += w.caps.clear;
  out += w.caps.civis;
  w.shownCursorShape = 0;
  std::string lines[2];
  const std::string size = "80 x " + std::to_string(needRows);
  lines[0] = "tavro needs a terminal of at least " + size + " (now " + std::to_string(w.cols) + " x " +
             std::to_string(w.rows) + ")";
  const std::string japanese = "端末を " + size + " 以上の大きさにしてください";  // Shift-JIS
  if (static_cast<int>(japanese.size()) <= w.cols) {  // each byte of it is one cell
    for (size_t pos = 0; pos < japanese.size();) {
      uint8_t b = static_cast<uint8_t>(japanese[pos]);
      char32_t c = sjis::IsLead(b) ? sjis::ToUnicode(b, static_cast<uint8_t>(japanese[pos + 1])) : sjis::SingleToUnicode(b);
      pos += sjis::IsLead(b) ? 2 : 1;
      std::string e = Encode(w, c);
      if (e.empty()) {
        lines[1].clear();
        break;
      }
      lines[1] += e;
    }
  }
  const int cells[2] = {static_cast<int>(lines[0].size()), static_cast<int>(japanese.size())};
  if (cells[0] > w.cols) lines[0].resize(std::max(w.cols, 0));
  const int top = std::max(0, w.rows / 2 - 1);
  for (int i = 0; i < 2; ++i) {
    if (lines[i].empty() || top + i >= w.rows) continue;
    out += CursorTo(w.caps, top + i, std::max(0, (w.cols - std::min(cells[i], w.cols)) / 2));
    out += lines[i];
  }
  w.cursorRow = w.cursorCol = -1;
  w.noticeShown = true;
  w.noticeRows = needRows;
}

void PlaceCursor(TerminalWriter& w, std::string& out, const TextScreen& s, bool wrote) {
  const int shape = std::clamp(s.cursorShape, 0, 4);
  const int cx = std::clamp(s.cursorX, 1, kScreenCols), cy = std::clamp(s.cursorY, 1, kScreenMaxRows);
  const bool shapeChanged = shape != w.shownCursorShape;
  if (shapeChanged) {
    if (shape == 0) {
      out += w.caps.civis;
    } else {
      if (w.shownCursorShape <= 0) out += w.caps.cnorm;
      out += CursorStyle(w.caps, shape);
    }
    w.shownCursorShape = shape;
  }
  if (shape == 0) return;
  if (wrote || shapeChanged || cx != w.shownCursorX || cy != w.shownCursorY) {
    MoveTo(w, out, cy - 1, cx - 1);
    w.shownCursorX = cx;
    w.shownCursorY = cy;
  }
}

}  // namespace

void WriterInit(TerminalWriter& w, const TerminalCaps& caps, const char* codeset) {
  WriterRelease(w);
  w.caps = caps;
  w.encoded.clear();
  w.utf8 = codeset == nullptr || strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
  if (!w.utf8) w.toCodeset = iconv_open(codeset, "UTF-32LE");
  WriterInvalidate(w);
}

void WriterRelease(TerminalWriter& w) {
  if (w.toCodeset != reinterpret_cast<iconv_t>(-1)) iconv_close(w.toCodeset);
  w.toCodeset = reinterpret_cast<iconv_t>(-1);
}

void WriterResize(TerminalWriter& w, int cols, int rows) {
  w.cols = cols;
  w.rows = rows;
  WriterInvalidate(w);
}

void WriterUseGraphics(TerminalWriter& w, const GraphicsPlan& plan) {
  w.graphics = plan.mode;
  // The text over the image takes the image's colours: every terminal that draws
  // sixel or kitty images takes the 256 colours, whatever its terminfo entry
  // (TERM=xterm has 8) says.
  if (plan.mode != GraphicsMode::kCells && w.caps.colours < 256) {
    w.caps.colours = 256;
    w.caps.setaf.clear();
    w.caps.setab.clear();
    for (int i = 0; i < 256; ++i) {
      w.caps.setaf.push_back("\x1B[38;5;" + std::to_string(i) + "m");
      w.caps.setab.push_back("\x1B[48;5;" + std::to_string(i) + "m");
    }
  }
  if (plan.cellWidth > 0 && plan.cellHeight > 0) {
    w.cellWidth = plan.cellWidth;
    w.cellHeight = plan.cellHeight;
  }
  if (plan.maxImageWidth > 0) w.maxImageWidth = plan.maxImageWidth;
  w.sentPlane.clear();
  WriterInvalidate(w);
}

void WriterInvalidate(TerminalWriter& w) {
  w.fullRedraw = true;
  w.noticeShown = false;
  w.sgrKnown = false;
  w.cursorRow = w.cursorCol = -1;
  w.shownCursorX = w.shownCursorY = w.shownCursorShape = -1;
}

int WriterNeededRows(const TextScreen& s) { return s.lineMode - (s.systemKeyLine ? 1 : 0); }

bool WriterFits(const TerminalWriter& w, const TextScreen& s) {
  return w.cols >= kScreenCols && w.rows >= WriterNeededRows(s);
}

void WriterFrame(TerminalWriter& w, const TextScreen& s, const GraphicsPlane& g, std::string& out) {
  if (!WriterFits(w, s)) {
    const int need = WriterNeededRows(s);
    if (!w.noticeShown || w.noticeRows != need) ShowNotice(w, out, need);
    w.fullRedraw = true;  // the screen comes back whole when the terminal grows
    return;
  }
  const int lineMode = s.lineMode <= 20 ? 20 : 25;
  const bool planesSame = !w.fullRedraw && lineMode == w.lastLineMode &&
                          std::memcmp(s.chars, w.lastChars, sizeof w.lastChars) == 0 &&
                          std::memcmp(s.attrs, w.lastAttrs, sizeof w.lastAttrs) == 0;
  const bool graphSame = !w.fullRedraw && lineMode == w.lastLineMode && g.generation == w.lastGeneration &&
                         g.background == w.lastBackground && g.colourDepth == w.lastDepth;
  const size_t before = out.size();
  if (!planesSame || !graphSame) {
    if (w.fullRedraw) {
      RemovePlaneImages(w, out);
      ResetSgr(w, out);
      out += w.caps.clear;  // also clears what lies beyond 80 x 25 on a larger terminal (and sixel images)
      for (ShownCell& c : w.shadow) c = ShownCell{};
      w.cursorRow = w.cursorCol = -1;
      w.noticeShown = false;
      w.fullRedraw = false;
    }
    if (!graphSame) SampleGraphics(w, g, lineMode);
    RowContext r{s, w, {}, {}, 0, 0, 0};
    if (w.graphics != GraphicsMode::kCells) r.imageRows = PlaneImageRows(w, lineMode);
    for (int c = 0; c < 16; ++c) r.graphColour[c] = static_cast<uint8_t>(GraphicsColourNumber(c, g.colourDepth, w.caps.colours));
    for (int c = 0; c < 8; ++c) r.textColour[c] = static_cast<uint8_t>(TextColourNumber(c, w.caps.colours));
    // A terminal that draws ambiguous characters wide cannot show these in one cell.
    if (!w.ambiguousWide) {
      if (!Encode(w, kBarGlyph).empty()) r.bar = kBarGlyph;
      if (!Encode(w, kShadeGlyph).empty()) r.shade = kShadeGlyph;
    }
    // A terminal of 24 rows shows the program's 24 (or 19, 20) rows; the row of
    // the system's function keys below them has no room there.
    const int drawnRows = std::min(kScreenMaxRows, w.rows);
    ShownCell desired[kScreenCells];
    for (int y = 0; y < drawnRows; ++y) DesiredRow(r, y, lineMode, desired + y * kScreenCols);
    // The images first: sixel text written afterwards takes their place in its cells.
    if (w.graphics != GraphicsMode::kCells) DrawPlaneImages(w, g, desired, lineMode, !graphSame, out);
    for (int y = 0; y < drawnRows; ++y) EmitRow(w, out, y, desired + y * kScreenCols);
    std::memcpy(w.lastChars, s.chars, sizeof w.lastChars);
    std::memcpy(w.lastAttrs, s.attrs, sizeof w.lastAttrs);
    w.lastLineMode = lineMode;
    w.lastGeneration = g.generation;
    w.lastBackground = g.background;
    w.lastDepth = g.colourDepth;
  }
  PlaceCursor(w, out, s, out.size() > before);
}
