#include "platform/terminal_graphics.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/kitty_graphics.h"
#include "platform/sixel_encoder.h"
#include "platform/terminal_palette.h"

namespace {

// The RGB of a colour of xterm's 256-colour palette (cube and grey ramp).
uint32_t Xterm256(int n) {
  static const uint32_t kAnsi[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                     0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (n < 16) return kAnsi[n & 15];
  if (n >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + 10 * (n - 232));
    return v << 16 | v << 8 | v;
  }
  static const uint32_t kLevel[6] = {0, 95, 135, 175, 215, 255};
  n -= 16;
  return kLevel[n / 36 % 6] << 16 | kLevel[n / 6 % 6] << 8 | kLevel[n % 6];
}

// Pixel t of a terminal span of `span` pixels in a plane span of `plane` pixels:
// the nearest plane pixel.
int PlanePixel(int t, int span, int plane) { return static_cast<int>(static_cast<int64_t>(t) * plane / span); }

constexpr int kBlock = 4;  // a cell holds whole blocks: 8 x 16 or 8 x 20 pixels
constexpr int kBlocksAcross = kGraphWidth / kBlock;

// Which 4 x 4 blocks of the plane are an exact checkerboard of two colours.
void FindCheckerboards(const std::vector<uint8_t>& plane, std::vector<uint8_t>& checker) {
  checker.assign(static_cast<size_t>(kBlocksAcross) * (kGraphHeight / kBlock), 0);
  for (int by = 0; by < kGraphHeight; by += kBlock) {
    for (int bx = 0; bx < kGraphWidth; bx += kBlock) {
      const uint8_t* top = plane.data() + static_cast<size_t>(by) * kGraphWidth + bx;
      const uint8_t a = top[0], b = top[1];
      bool is = a != b;
      for (int j = 0; j < kBlock && is; ++j) {
        for (int i = 0; i < kBlock && is; ++i) is = top[j * kGraphWidth + i] == (((i + j) & 1) ? b : a);
      }
      checker[(by / kBlock) * kBlocksAcross + bx / kBlock] = is;
    }
  }
}

// What terminal pixel (tx, ty) shows of plane pixel (px, py), the nearest one. In
// a checkerboard the plane pixel of the terminal pixel's own parity, so that the
// pattern stays an exact checkerboard at any scale instead of turning into
// stripes; lines keep the nearest pixel and stay whole. Either lies in the block
// of (px, py), and so in its cell.
uint8_t Shown(const TerminalWriter& w, int px, int py, int tx, int ty) {
  if (w.sentCheckers[(py / kBlock) * kBlocksAcross + px / kBlock]) {
    px = (px & ~1) | (tx & 1);
    py = (py & ~1) | (ty & 1);
  }
  return w.sentPlane[static_cast<size_t>(py) * kGraphWidth + px];
}

int RowPixels(int lineMode) { return lineMode == 20 ? 20 : 16; }

// Graphics colour (0..15, after the background stood in for 0) as 0xRRGGBB: the
// colours the cells mode shows on a terminal of 256 colours.
uint32_t PlaneColourRgb(int colour, int depth) { return Xterm256(GraphicsColourNumber(colour, depth, 256)); }

// Ids of our own, far from the small numbers other programs in the same
// terminal pick.
uint32_t KittyRowImageId(int row) { return 0x7A760000u + static_cast<uint32_t>(row); }

// Pre: w.sentPlane holds the plane as shown now. A sixel image of the cells
// rows [top, top + rows) x columns [left, right] at the cursor.
void SendSixelRect(TerminalWriter& w, int lineMode, int top, int rows, int left, int right, const uint32_t* palette,
                   std::string& out) {
  const int cw = w.cellWidth, ch = w.cellHeight;
  const int width = (right - left + 1) * cw, height = rows * ch;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  std::vector<int> column(width);
  for (int x = 0; x < width; ++x) column[x] = PlanePixel(left * cw + x, kScreenCols * cw, kGraphWidth);
  for (int y = 0; y < height; ++y) {
    const int ty = top * ch + y;
    const int py = PlanePixel(ty, lineMode * ch, kGraphHeight);
    uint8_t* to = pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) to[x] = Shown(w, column[x], py, left * cw + x, ty);
  }
  out += CursorTo(w.caps, top, left);
  AppendSixelImage(pixels.data(), width, height, palette, out);
  w.cursorRow = w.cursorCol = -1;  // beside the image, or below it: wherever the terminal puts it
}

void SixelBands(TerminalWriter& w, const ShownCell* desired, const bool* cellChanged, int lineMode,
                const uint32_t* palette, std::string& out) {
  const int imageRows = PlaneImageRows(w, lineMode);
  // Bands of k rows are k x cellHeight pixels high, a whole number of sixel lines:
  // an image then ends exactly at the bottom of its last row and covers no cell
  // below. The rows left over at the bottom form a band that reaches up into
  // the band above.
  const int k = 6 / std::gcd(6, w.cellHeight);
  auto dirty = [&](int idx) {
    return desired[idx].glyph == ShownCell::kImageGlyph && (cellChanged[idx] || !(w.shadow[idx] == desired[idx]));
  };
  struct Band {
    int top, from, to;  // drawn from row top; decided by rows [from, to)
  };
  std::vector<Band> bands;
  const int whole = imageRows / k * k;
  for (int b = 0; b < whole; b += k) bands.push_back({b, b, b + k});
  if (whole < imageRows) bands.push_back({std::max(0, imageRows - k), whole, imageRows});
  for (const Band& b : bands) {
    int left = kScreenCols, right = -1;
    for (int y = b.from; y < b.to; ++y) {
      for (int x = 0; x < kScreenCols; ++x) {
        if (!dirty(y * kScreenCols + x)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (right < 0) continue;
    const int rows = std::min(k, imageRows - b.top);
    // Side by side in pieces no wider than the terminal takes.
    const int piece = std::max(1, w.maxImageWidth / w.cellWidth);
    for (int from = left; from <= right; from += piece)
      SendSixelRect(w, lineMode, b.top, rows, from, std::min(right, from + piece - 1), palette, out);
    // The image took the place of every cell it covers: image cells now show it,
    // the others are written again. A wide character cut at the left edge is
    // written again from its left half, which writes both.
    for (int y = b.top; y < b.top + rows; ++y) {
      for (int x = left; x <= right; ++x) {
        const int idx = y * kScreenCols + x;
        w.shadow[idx] = desired[idx].glyph == ShownCell::kImageGlyph ? desired[idx] : ShownCell{};
      }
      if (desired[y * kScreenCols + left].flags & kShownPairRight && left > 0) w.shadow[y * kScreenCols + left - 1] = ShownCell{};
    }
  }
}

// The paper of a cell as the kitty image holds it: 0 the plane's, else 1 + the
// terminal colour of the cell's own background.
uint16_t Paper(const ShownCell& c) {
  return (c.flags & kShownPlanePaper) ? 0 : static_cast<uint16_t>(1 + c.bg);
}

void KittyRows(TerminalWriter& w, const ShownCell* desired, const bool* cellChanged, int lineMode,
               const uint32_t* palette, std::string& out) {
  const int imageRows = PlaneImageRows(w, lineMode);
  const int h = RowPixels(lineMode);
  std::vector<uint8_t> rgb(static_cast<size_t>(kGraphWidth) * h * 3);
  for (int y = 0; y < kScreenMaxRows; ++y) {
    const uint32_t id = KittyRowImageId(y);
    if (y >= imageRows) {  // no longer a row of the plane (20-line mode, a smaller terminal)
      if (w.rowImage[y]) AppendKittyDelete(id, out);
      w.rowImage[y] = false;
      continue;
    }
    const int first = y * kScreenCols;
    bool due = !w.rowImage[y];
    for (int x = 0; x < kScreenCols && !due; ++x)
      due = cellChanged[first + x] || Paper(desired[first + x]) != w.sentPaper[first + x];
    if (!due) continue;
    const uint8_t* from = w.sentPlane.data() + static_cast<size_t>(y) * h * kGraphWidth;
    for (size_t i = 0; i < static_cast<size_t>(kGraphWidth) * h; ++i) {
      const uint16_t paper = Paper(desired[first + static_cast<int>(i % kGraphWidth) / 8]);
      const uint32_t c = paper ? Xterm256(paper - 1) : palette[from[i]];
      rgb[3 * i] = static_cast<uint8_t>(c >> 16);
      rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
      rgb[3 * i + 2] = static_cast<uint8_t>(c);
    }
    for (int x = 0; x < kScreenCols; ++x) w.sentPaper[first + x] = Paper(desired[first + x]);
    if (w.rowImage[y]) AppendKittyDelete(id, out);
    out += CursorTo(w.caps, y, 0);
    AppendKittyImage(id, rgb.data(), kGraphWidth, h, kScreenCols, 1, out);
    w.rowImage[y] = true;
    w.cursorRow = w.cursorCol = -1;
  }
}

}  // namespace

int PlaneImageRows(const TerminalWriter& w, int lineMode) {
  int rows = std::min({lineMode, kScreenMaxRows, w.rows});
  // A sixel image that reaches the terminal's last row scrolls the whole screen
  // up (xterm does, whatever mode 8452 says): that row stays in the cells.
  if (w.graphics == GraphicsMode::kSixel && rows >= w.rows) rows = w.rows - 1;
  return std::max(rows, 0);
}

void DrawPlaneImages(TerminalWriter& w, const GraphicsPlane& g, const ShownCell* desired, int lineMode,
                     bool planeChanged, std::string& out) {
  const bool all = w.sentPlane.empty() || w.sentDepth != g.colourDepth || w.sentLineMode != lineMode;
  bool cellChanged[kScreenCells] = {};
  if (all || planeChanged) {
    // The plane as it shows: colour 0 is the background colour.
    w.planeScratch.resize(sizeof g.px);
    const uint8_t background = g.background & 15;
    for (size_t i = 0; i < sizeof g.px; ++i) {
      const uint8_t v = g.px[i] & 15;
      w.planeScratch[i] = v == 0 ? background : v;
    }
    const int h = RowPixels(lineMode);
    if (all) {
      std::fill(std::begin(cellChanged), std::end(cellChanged), true);
    } else {
      for (int py = 0; py < kGraphHeight; ++py) {
        const size_t at = static_cast<size_t>(py) * kGraphWidth;
        bool* rowCells = cellChanged + (py / h) * kScreenCols;
        for (int x = 0; x < kScreenCols; ++x) {
          if (rowCells[x]) continue;
          rowCells[x] = std::memcmp(&w.planeScratch[at + x * 8], &w.sentPlane[at + x * 8], 8) != 0;
        }
      }
    }
    w.sentPlane.swap(w.planeScratch);
    if (w.graphics == GraphicsMode::kSixel) FindCheckerboards(w.sentPlane, w.sentCheckers);
  }
  uint32_t palette[16];
  for (int c = 0; c < 16; ++c) palette[c] = PlaneColourRgb(c, g.colourDepth);
  if (w.graphics == GraphicsMode::kSixel) SixelBands(w, desired, cellChanged, lineMode, palette, out);
  else KittyRows(w, desired, cellChanged, lineMode, palette, out);
  w.sentDepth = g.colourDepth;
  w.sentLineMode = lineMode;
}

void RemovePlaneImages(TerminalWriter& w, std::string& out) {
  for (int y = 0; y < kScreenMaxRows; ++y) {
    if (w.rowImage[y]) AppendKittyDelete(KittyRowImageId(y), out);
    w.rowImage[y] = false;
  }
  w.sentPlane.clear();
}

std::string PlaneImagesGone(const TerminalWriter& w) {
  std::string out;
  if (w.graphics != GraphicsMode::kKitty) return out;
  for (int y = 0; y < kScreenMaxRows; ++y) AppendKittyDelete(KittyRowImageId(y), out);
  return out;
}
