// The graphics plane as sixel and kitty images under the text: what the terminal
// writer sends is replayed into a VirtualTerminal, the images are decoded by
// readers of their own, and the picture a terminal would show is held against
// the plane, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "platform/graphics_plane.h"
#include "platform/terminal_writer.h"
#include "tests/platform/image_decoders.h"
#include "tests/platform/plane_text.h"
#include "tests/platform/virtual_terminal.h"

namespace {

// The graphics colours of 16-colour mode as a terminal of 256 colours shows them
// in the cells: the normal forms at level 175, light grey, grey, the bright forms.
constexpr uint32_t kRgb[16] = {0x000000, 0x0000AF, 0xAF0000, 0xAF00AF, 0x00AF00, 0x00AFAF, 0xAFAF00, 0xBCBCBC,
                               0x808080, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
const uint8_t kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// Sixel colours are percentages: a channel may be off by one step.
const std::string kShade = reinterpret_cast<const char*>(u8"\u2592");  // the cells' checkerboard

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
  }
  return (a & 0xFF000000) == (b & 0xFF000000);
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", v);
  return buf;
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

class PlaneImages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTerminalCaps("xterm-256color", STDOUT_FILENO, &caps));
    screen = std::make_unique<TextScreen>();
    for (int i = 0; i < kScreenCells; ++i) {
      screen->chars[i] = 0x20;
      screen->attrs[i] = 0xE1;
    }
    screen->cursorShape = 0;
    // A title screen with a window and a face in the graphics behind it.
    GrSetViewport(0, 0, 639, 399);
    GrSetBackground(0);
    GrClear(0);
    GrSetFill(kChecker, 1);
    GrBar(0, 0, 639, 399);
    GrSetSolidFill(15);
    GrBar(0, 0, 639, 15);
    GrSetColour(1);
    GrStrokeText(280, -4, "TAVRO", 4, 1, 1, 1, 2);
    GrSetSolidFill(8);
    GrBar(0, 384, 639, 399);
    GrSetSolidFill(7);
    GrBar(347, 80, 602, 239);
    GrSetColour(8);
    GrCircle(470, 188, 40);
    GrSetSolidFill(15);
    GrFloodFill(470, 188, 8);
    for (int x = 1; x <= 80; ++x) screen->attrs[CellIndex(x, 1)] = 0x21;  // the blue title row
    Put(72, 1, "12:00:00");
    for (int x = 44; x <= 75; ++x) screen->attrs[CellIndex(x, 5)] = 0xE1 | kAttrUnderline;
    for (int y = 6; y <= 15; ++y) {
      screen->attrs[CellIndex(43, y)] = 0xE1 | kAttrVLine;
      screen->attrs[CellIndex(76, y)] = 0xE1 | kAttrVLine;
    }
    Put(47, 7, "類型集計");
    Bar(10);
    Put(5, 25, "-- TAVRO --", 0xA1);
    writer = std::make_unique<TerminalWriter>();
    WriterInit(*writer, caps, "UTF-8");
    WriterResize(*writer, 80, 25);
  }
  void TearDown() override { WriterRelease(*writer); }

  void Put(int x, int y, const std::string& text, int attr = -1) { PutPlaneText(*screen, x, y, text, attr); }
  // A menu's cursor bar: reverse cells in row y, columns 10..39.
  void Bar(int y, bool on = true) {
    for (int x = 10; x <= 39; ++x) screen->attrs[CellIndex(x, y)] = on ? 0xE5 : 0xE1;
  }

  void Use(GraphicsMode mode, int cw = 8, int ch = 16) {
    GraphicsPlan plan;
    plan.mode = mode;
    plan.cellWidth = cw;
    plan.cellHeight = ch;
    WriterUseGraphics(*writer, plan);
  }
  std::string Frame() {
    std::string out;
    WriterFrame(*writer, *screen, gGraph, out);
    vt.Run(out);
    return out;
  }

  // A blank cell with nothing drawn in it: the plane shows there.
  bool Bare(int col, int row) const {
    const int i = row * kScreenCols + col;
    return (screen->chars[i] == 0x20 || screen->chars[i] == 0) &&
           !(screen->attrs[i] & (kAttrReverse | kAttrUnderline | kAttrVLine));
  }
  uint32_t PlaneRgb(int px, int py) const {
    int v = gGraph.px[py * kGraphWidth + px] & 15;
    return kRgb[v == 0 ? gGraph.background : v];
  }

  // What a sixel terminal shows after the frames so far: every image paints its
  // pixels over the cells it covers; a cell written after the last image there
  // shows its text instead.
  struct SixelScreen {
    int cw, ch;
    std::vector<uint32_t> px;
    std::vector<int> imageSeq;  // per cell: the last image over it, 0 none
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * kScreenCols * cw + x]; }
  };
  SixelScreen ComposeSixel(int cw, int ch) {
    SixelScreen s{cw, ch, std::vector<uint32_t>(static_cast<size_t>(kScreenCols) * cw * kScreenMaxRows * ch,
                                                DecodedImage::kNotDrawn),
                  std::vector<int>(kScreenCells, 0)};
    for (const VirtualTerminal::Image& img : vt.images) {
      if (img.kind != 'P' || img.seq < vt.clearedAt) continue;
      DecodedImage d = DecodeSixel(img.body);
      EXPECT_EQ(d.error, "") << "image at row " << img.row + 1 << " column " << img.col + 1;
      EXPECT_EQ(d.width % cw, 0);
      EXPECT_EQ(d.height % ch, 0) << "an image that ends inside a row";
      for (int y = 0; y < d.height && img.row * ch + y < kScreenMaxRows * ch; ++y) {
        for (int x = 0; x < d.width && img.col * cw + x < kScreenCols * cw; ++x) {
          if (d.At(x, y) != DecodedImage::kNotDrawn)
            s.px[static_cast<size_t>(img.row * ch + y) * kScreenCols * cw + img.col * cw + x] = d.At(x, y);
        }
      }
      for (int r = img.row; r < img.row + (d.height + ch - 1) / ch && r < kScreenMaxRows; ++r) {
        for (int c = img.col; c < img.col + d.width / cw && c < kScreenCols; ++c) s.imageSeq[r * kScreenCols + c] = img.seq;
      }
    }
    return s;
  }
  bool ShowsImage(const SixelScreen& s, int col, int row) const {
    const int seq = s.imageSeq[row * kScreenCols + col];
    return seq > 0 && vt.grid[row][col].written < seq;
  }
  // At one terminal pixel per plane pixel: every bare cell shows the plane
  // exactly, every other cell its text over the image.
  void ExpectPlaneShown(const char* when) {
    SCOPED_TRACE(when);
    SixelScreen s = ComposeSixel(8, 16);
    int wrong = 0;
    for (int row = 0; row < kScreenMaxRows; ++row) {
      for (int col = 0; col < kScreenCols; ++col) {
        if (!Bare(col, row)) {
          EXPECT_FALSE(ShowsImage(s, col, row)) << "text under the image at row " << row + 1 << " column " << col + 1;
          continue;
        }
        if (!ShowsImage(s, col, row)) {
          ADD_FAILURE() << "no image at row " << row + 1 << " column " << col + 1;
          continue;
        }
        for (int y = row * 16; y < row * 16 + 16; ++y) {
          for (int x = col * 8; x < col * 8 + 8; ++x) {
            if (!Near(s.At(x, y), PlaneRgb(x, y)) && ++wrong <= 5)
              ADD_FAILURE() << "pixel " << x << "," << y << " shows " << Hex(s.At(x, y)) << " for "
                            << Hex(PlaneRgb(x, y));
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  TerminalCaps caps;
  std::unique_ptr<TextScreen> screen;
  std::unique_ptr<TerminalWriter> writer;
  VirtualTerminal vt{false};
};

TEST_F(PlaneImages, SixelShowsThePlaneUnderTheTextAndSendsOnlyWhatChanged) {
  WriterResize(*writer, 80, 26);  // a row below the screen: the image may reach its last row
  Use(GraphicsMode::kSixel);
  std::string out = Frame();
  EXPECT_LT(out.size(), 160000u);
  ExpectPlaneShown("first frame");
  EXPECT_EQ(vt.Row(0).substr(71, 8), "12:00:00");
  EXPECT_EQ(vt.grid[0][71].fg, 21);  // blue text on the image, its paper the band's white
  EXPECT_EQ(vt.grid[0][71].bg, 231);
  EXPECT_EQ(vt.grid[6][46].ch, U'類');
  EXPECT_EQ(vt.grid[9][20].bg, 231);  // the reverse bar
  EXPECT_EQ(Frame(), "") << "an unchanged screen sends nothing";

  // The eyes of the idle picture: a few cells of two rows, one small image.
  const size_t before = vt.images.size();
  GrSetColour(8);
  for (int r = 1; r <= 7; ++r) GrCircle(462, 160, r);
  out = Frame();
  ASSERT_EQ(vt.images.size(), before + 1) << out.substr(0, 200);
  const VirtualTerminal::Image& eye = vt.images.back();
  EXPECT_EQ(eye.row, 9);  // the band of rows 10..12 (three rows of 16 pixels: eight sixel lines)
  EXPECT_EQ(eye.col, 56);
  EXPECT_EQ(DecodeSixel(eye.body).width, 3 * 8);
  EXPECT_LT(out.size(), 900u);
  ExpectPlaneShown("after the eyes");
  EXPECT_EQ(Frame(), "");

  // The bar moves: the cells it leaves show the image again, those it enters
  // their text; the plane is the same.
  Bar(10, false);
  Bar(12);
  out = Frame();
  ASSERT_EQ(vt.images.size(), before + 2);
  EXPECT_EQ(vt.images.back().row, 9);
  EXPECT_EQ(vt.images.back().col, 9);
  ExpectPlaneShown("after the bar moved");
  EXPECT_EQ(vt.grid[11][20].bg, 231);
}

TEST_F(PlaneImages, SixelBandsAreWholeRowsAtAnyCellSize) {
  struct Case {
    int cw, ch;
    int terminalRows;
    int bandRows;
  } cases[] = {{6, 13, 25, 6}, {10, 20, 30, 3}, {9, 18, 25, 1}, {7, 15, 26, 2}, {15, 17, 25, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cw) + " x " + std::to_string(c.ch) + " on " + std::to_string(c.terminalRows) +
                 " rows");
    vt = VirtualTerminal(false);
    WriterResize(*writer, 80, c.terminalRows);
    Use(GraphicsMode::kSixel, c.cw, c.ch);
    GrSetColour(8);
    GrLine(0, 96, 47, 143);  // a diagonal across the checkerboard of rows 7 to 9
    Frame();
    SixelScreen s = ComposeSixel(c.cw, c.ch);
    // An image on the terminal's last row would scroll it (xterm): that row stays in the cells.
    const int imageRows = c.terminalRows > 25 ? 25 : 24;
    for (const VirtualTerminal::Image& img : vt.images) {
      DecodedImage d = DecodeSixel(img.body);
      EXPECT_EQ(d.height, c.bandRows * c.ch);
      EXPECT_EQ(d.height % 6, 0);
      EXPECT_LE(d.width, 1000) << "xterm drops wider images";
      EXPECT_LE(img.row + c.bandRows, imageRows) << "an image reaching the last row would scroll the terminal";
    }
    for (int row = 0; row < imageRows; ++row) {
      for (int col = 0; col < kScreenCols; ++col) EXPECT_EQ(ShowsImage(s, col, row), Bare(col, row)) << row << "," << col;
    }
    if (imageRows == 24) {
      EXPECT_EQ(vt.grid[24][0].bg, 244);  // the bottom band in the cells
    }
    // The checkerboard stays an exact checkerboard; the face's middle is white.
    for (int y = 12 * c.ch; y < 13 * c.ch - 1; ++y) {
      for (int x = 3 * c.cw; x < 4 * c.cw - 1; ++x) {
        ASSERT_NE(s.At(x, y), s.At(x + 1, y)) << x << "," << y;
        ASSERT_NE(s.At(x, y), s.At(x, y + 1)) << x << "," << y;
      }
    }
    EXPECT_EQ(s.At(58 * c.cw + 4, 11 * c.ch + 4), kRgb[15]);
    // A line of one pixel stays whole where the terminal has more pixels: it
    // crosses every pixel row in one run, not dotted.
    if (c.ch >= 16) {
      for (int y = 6 * c.ch; y < 9 * c.ch; ++y) {
        int runs = 0;
        for (int x = 0; x < 9 * c.cw; ++x) runs += Near(s.At(x, y), kRgb[8]) && (x == 0 || !Near(s.At(x - 1, y), kRgb[8]));
        EXPECT_EQ(runs, 1) << "pixel row " << y;
      }
    }
    // The stroked title in the title band: blue strokes on white.
    int strokes = 0, others = 0;
    for (int y = 0; y < c.ch; ++y) {
      for (int x = 35 * c.cw; x < 45 * c.cw; ++x) {
        strokes += Near(s.At(x, y), kRgb[1]);
        others += !Near(s.At(x, y), kRgb[1]) && s.At(x, y) != kRgb[15];
      }
    }
    EXPECT_GT(strokes, 4 * c.ch);
    EXPECT_EQ(others, 0);
  }
}

TEST_F(PlaneImages, KittyRowsLieUnderTheTextAndOnlyChangedRowsAreSent) {
  Use(GraphicsMode::kKitty);
  std::string out = Frame();
  EXPECT_LT(out.size(), 60000u);  // compressed
  std::vector<KittyCommand> sent = ReadKitty(vt.images);
  ASSERT_EQ(sent.size(), 25u);
  std::set<std::string> ids;
  for (int row = 0; row < 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    KittyCommand& k = sent[row];
    EXPECT_EQ(k.image.error, "");
    EXPECT_EQ(k.row, row);
    EXPECT_EQ(k.col, 0);
    EXPECT_EQ(k.keys["c"] + "x" + k.keys["r"], "80x1");
    EXPECT_LT(std::stoll(k.keys["z"]), -1073741824) << "under cells with a background colour";
    EXPECT_EQ(k.keys["C"], "1");
    EXPECT_EQ(k.keys["q"], "2");
    ids.insert(k.keys["i"]);
    ASSERT_EQ(k.image.width, 640);
    ASSERT_EQ(k.image.height, 16);
    // The plane, and the paper of the reverse bar in its cells.
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool bar = screen->attrs[row * kScreenCols + x / 8] & kAttrReverse;
        wrong += k.image.At(x, y) != (bar ? 0xFFFFFF : PlaneRgb(x, row * 16 + y));
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(ids.size(), 25u);
  // The text over it: the plane's paper is the terminal's own background.
  EXPECT_EQ(vt.grid[3][3].bg, -1);
  EXPECT_EQ(vt.grid[0][71].bg, -1);
  EXPECT_EQ(vt.grid[0][71].fg, 21);
  EXPECT_EQ(vt.grid[9][20].bg, -1);  // the reverse bar's paper is in the image
  EXPECT_EQ(vt.grid[9][20].fg, 16);
  EXPECT_EQ(vt.Row(0).substr(71, 8), "12:00:00");
  EXPECT_EQ(out.find(kShade), std::string::npos);
  EXPECT_EQ(Frame(), "");

  // One row of the plane changes: that row's image is replaced, nothing else.
  GrSetColour(8);
  GrLine(0, 100, 639, 100);
  size_t before = vt.images.size();
  out = Frame();
  sent = ReadKitty(std::vector<VirtualTerminal::Image>(vt.images.begin() + before, vt.images.end()));
  ASSERT_EQ(sent.size(), 2u) << out.substr(0, 300);
  EXPECT_EQ(sent[0].keys["a"], "d");
  EXPECT_EQ(sent[0].keys["i"], sent[1].keys["i"]);
  EXPECT_EQ(sent[1].row, 6);
  EXPECT_EQ(sent[1].image.At(300, 4), kRgb[8]);
  EXPECT_EQ(Frame(), "");

  // The bar moves: the two rows it leaves and enters.
  Bar(10, false);
  Bar(12);
  before = vt.images.size();
  Frame();
  sent = ReadKitty(std::vector<VirtualTerminal::Image>(vt.images.begin() + before, vt.images.end()));
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1].row, 9);
  EXPECT_EQ(sent[1].image.At(160, 8), PlaneRgb(160, 9 * 16 + 8));
  EXPECT_EQ(sent[3].row, 11);
  EXPECT_EQ(sent[3].image.At(160, 8), 0xFFFFFFu);

  // 20-line mode: twenty rows of 20 pixels; the five below lose their images.
  screen->lineMode = 20;
  before = vt.images.size();
  Frame();
  sent = ReadKitty(std::vector<VirtualTerminal::Image>(vt.images.begin() + before, vt.images.end()));
  int deleted = 0, placed = 0;
  for (KittyCommand& k : sent) {
    if (k.keys["a"] == "d") ++deleted;
    if (k.keys["a"] != "T") continue;
    ++placed;
    EXPECT_EQ(k.image.height, 20);
    EXPECT_LT(k.row, 20);
  }
  EXPECT_EQ(placed, 20);
  EXPECT_EQ(deleted, 25);

  // A resize: every image goes before the screen is drawn again.
  WriterResize(*writer, 100, 30);
  out = Frame();
  EXPECT_LT(out.find("a=d"), out.find(caps.clear));
  EXPECT_EQ(Count(out, "a=d"), 20);
  EXPECT_EQ(Count(out, "a=T"), 20);
}

TEST_F(PlaneImages, CellsSendNoImageAndTheBytesOfBefore) {
  std::string untouched = Frame();
  vt = VirtualTerminal(false);
  WriterInit(*writer, caps, "UTF-8");
  WriterResize(*writer, 80, 25);
  Use(GraphicsMode::kCells);
  EXPECT_EQ(Frame(), untouched);
  EXPECT_TRUE(vt.images.empty());
  EXPECT_NE(untouched.find(kShade), std::string::npos);  // the checkerboard as shades
}

}  // namespace
