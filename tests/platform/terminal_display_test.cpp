// The terminal writer against the installed terminfo entry of xterm-256color, with
// a small terminal model that replays its output: what matters is what the
// terminal ends up showing, whether it draws ambiguous characters narrow or wide.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/sjis.h"
#include "platform/terminal_writer.h"
#include "tests/platform/plane_text.h"
#include "tests/platform/virtual_terminal.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class TerminalWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTerminalCaps("xterm-256color", STDOUT_FILENO, &caps)) << "no terminfo entry for xterm-256color";
    screen = std::make_unique<TextScreen>();
    graph = std::make_unique<GraphicsPlane>();
    for (int i = 0; i < kScreenCells; ++i) {
      screen->chars[i] = 0x20;
      screen->attrs[i] = 0xE1;  // white, shown
    }
    screen->cursorShape = 0;
    writer = std::make_unique<TerminalWriter>();
    WriterInit(*writer, caps, "UTF-8");
    WriterResize(*writer, 80, 25);
  }
  void TearDown() override {
    if (writer) WriterRelease(*writer);
  }

  std::string Frame() {
    std::string out;
    WriterFrame(*writer, *screen, *graph, out);
    narrow.Run(out);
    wide.Run(out);
    return out;
  }
  void Put(int x, int y, const std::string& text, int attr = -1) { PutPlaneText(*screen, x, y, text, attr); }
  // Checks that the characters of utf8 stand from column 1 of row y on, in both
  // terminals. A character with a double-byte Shift-JIS form takes two columns: a
  // terminal may draw it wide, or narrow followed by the space written after it.
  void ExpectRow(int y, const std::string& utf8, bool alsoWide = true) {
    for (VirtualTerminal* vt : {&narrow, &wide}) {
      if (vt == &wide && !alsoWide) continue;
      const char* kind = vt == &wide ? "ambiguous wide" : "ambiguous narrow";
      int col = 0;
      for (size_t pos = 0; pos < utf8.size() && col < 80;) {
        char32_t c = sjis::DecodeUtf8(utf8, pos);
        const VirtualTerminal::Cell& cell = vt->grid[y - 1][col];
        EXPECT_TRUE(cell.ch == c && !cell.continuation)
            << kind << ": row " << y << " column " << col + 1 << " shows U+" << std::hex << uint32_t(cell.ch)
            << " instead of U+" << uint32_t(c);
        if (sjis::FromUnicode(c).size() == 2) {
          const VirtualTerminal::Cell& right = vt->grid[y - 1][col + 1];
          EXPECT_TRUE(right.continuation || right.ch == U' ') << kind << ": row " << y << " column " << col + 2;
          col += 2;
        } else {
          col += 1;
        }
      }
    }
  }
  // Sets every pixel of text cell (x, y) (25-line geometry) from a function of the pixel.
  template <typename F>
  void PaintCell(int x, int y, F colourOf) {
    for (int py = (y - 1) * 16; py < y * 16; ++py) {
      for (int px = (x - 1) * 8; px < x * 8; ++px) graph->px[py * kGraphWidth + px] = colourOf(px, py);
    }
    ++graph->generation;
  }

  TerminalCaps caps;
  std::unique_ptr<TextScreen> screen;
  std::unique_ptr<GraphicsPlane> graph;
  std::unique_ptr<TerminalWriter> writer;
  VirtualTerminal narrow{false}, wide{true};
};

TEST_F(TerminalWriterTest, AnUnchangedScreenSendsNothing) {
  Put(1, 1, "データ入力");
  EXPECT_GT(Frame().size(), 2000u);  // the first frame draws every cell
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  // The cursor moving is a change; staying put again is none.
  screen->cursorShape = 1;
  screen->cursorX = 10;
  EXPECT_NE(Frame(), "");
  EXPECT_EQ(Frame(), "");
}

TEST_F(TerminalWriterTest, ChangingAFieldSendsOnlyItsCells) {
  Put(1, 3, "氏名: ");
  Frame();
  Put(20, 12, "ABCDE12345", 0xE5);  // ten cells, reverse
  std::string out = Frame();
  EXPECT_NE(out.find("ABCDE12345"), std::string::npos) << out;
  EXPECT_LT(out.size(), 60u) << out;
  ExpectRow(12, std::string(19, ' ') + "ABCDE12345 ");
  EXPECT_EQ(narrow.grid[11][19].bg, 231);  // reverse: the attribute colour behind the text
  EXPECT_EQ(narrow.grid[11][19].fg, 16);   // and the graphics (black) in the glyphs
}

TEST_F(TerminalWriterTest, JapaneseTextKeepsItsColumnsWhateverTheAmbiguousWidth) {
  Put(3, 5, "○項目×→※ｱｲ①end");
  Frame();
  ExpectRow(5, U8(u8"  ○項目×→※ｱｲ①end "));
  EXPECT_EQ(narrow.grid[4][18].ch, U'e');
  EXPECT_EQ(wide.grid[4][18].ch, U'e');
  // A user-defined character (no JIS form) has no glyph, but keeps its two cells.
  Put(3, 6, "\xF0\x9Fx");
  Frame();
  ExpectRow(6, U8(u8"  \u3013x "));
  // Rewriting the middle of the row moves nothing either.
  Put(5, 5, "漢字");
  Frame();
  ExpectRow(5, U8(u8"  ○漢字×→※ｱｲ①end "));
}

TEST_F(TerminalWriterTest, AnAmbiguousDoubleByteCharacterIsFollowedByAnExplicitPosition) {
  Frame();
  Put(10, 8, "×A");
  std::string out = Frame();
  size_t at = out.find(U8(u8"×"));
  ASSERT_NE(at, std::string::npos) << out;
  std::string after = out.substr(at + 2);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after.substr(0, 2), "\x1B[") << "no cursor address after the glyph: " << out;
  EXPECT_NE(after.find("H"), std::string::npos);
  EXPECT_NE(out.find("\x1B[8;11H "), std::string::npos) << "the right cell gets a space first: " << out;
  ExpectRow(8, U8(u8"         ×A "));
}

TEST_F(TerminalWriterTest, OverwritingHalfOfAWideCharacterRepaintsTheOtherHalf) {
  Put(10, 2, "漢字");
  Frame();
  Put(11, 2, "a");  // the right half of 漢 is gone: its left half can no longer be shown
  Frame();
  ExpectRow(2, "         ?a" + U8(u8"字 "));
  Put(10, 2, "x漢字");  // shifted by one
  Frame();
  ExpectRow(2, "         x" + U8(u8"漢字 "));
}

TEST_F(TerminalWriterTest, FramesAreMadeOfUnderlineAndVerticalLineAttributes) {
  // A window: top line underlined, side lines as vertical-line attributes on blank cells.
  for (int x = 10; x <= 20; ++x) screen->attrs[CellIndex(x, 4)] = 0xE1 | kAttrUnderline;
  for (int y = 5; y <= 7; ++y) {
    screen->attrs[CellIndex(10, y)] = 0xE1 | kAttrVLine;
    screen->attrs[CellIndex(21, y)] = 0xE1 | kAttrVLine;
  }
  Put(12, 5, "Menu");
  screen->attrs[CellIndex(12, 5)] |= kAttrVLine;  // on a character the character wins
  Frame();
  for (int y = 5; y <= 7; ++y) {
    EXPECT_EQ(narrow.grid[y - 1][9].ch, U'\u258F') << y;
    EXPECT_EQ(narrow.grid[y - 1][20].ch, U'\u258F') << y;
  }
  EXPECT_EQ(narrow.grid[4][11].ch, U'M');
  EXPECT_EQ(narrow.grid[4][12].ch, U'e');  // the bar glyph shifted nothing
  EXPECT_TRUE(narrow.grid[3][15].underline);
  EXPECT_EQ(narrow.grid[3][15].fg, 231);  // drawn in the attribute's colour
}

TEST_F(TerminalWriterTest, HiddenCellsAndTwentyLineMode) {
  Put(1, 2, "secret", 0xE0);  // shown bit off
  Put(1, 22, "below");
  screen->lineMode = 20;
  Frame();
  ExpectRow(2, "       ");
  ExpectRow(22, "      ");
  screen->lineMode = 25;
  Frame();
  ExpectRow(22, "below ");
}

TEST_F(TerminalWriterTest, TheGraphicsPlaneShowsThroughBlankCells) {
  graph->background = 0;
  // 16 colours: 9..15 are the bright forms, which the 256-colour cube has exactly.
  // Cell (5, 3): solid blue. Cell (6, 3): the checkerboard of cyan on the background.
  // Cell (7, 3): the checkerboard behind a character. Cell (8, 3): under an underline.
  PaintCell(5, 3, [](int, int) { return 9; });
  for (int x = 6; x <= 8; ++x) PaintCell(x, 3, [](int px, int py) { return ((px + py) & 1) ? 13 : 0; });
  Put(7, 3, "A");
  screen->attrs[CellIndex(8, 3)] |= kAttrUnderline;
  Frame();
  EXPECT_EQ(narrow.grid[2][4].ch, U' ');
  EXPECT_EQ(narrow.grid[2][4].bg, 21);  // blue
  EXPECT_EQ(narrow.grid[2][5].ch, U'\u2592');
  EXPECT_EQ(narrow.grid[2][5].fg, 51);  // the pattern's colour
  EXPECT_EQ(narrow.grid[2][5].bg, 16);  // between the dots: the background
  EXPECT_EQ(narrow.grid[2][6].ch, U'A');
  EXPECT_EQ(narrow.grid[2][6].bg, 16);  // text over the checkerboard: the colour between the dots
  screen->attrs[CellIndex(7, 3)] = 0x01;  // ... unless the text is black itself
  Frame();
  EXPECT_EQ(narrow.grid[2][6].bg, 51);
  screen->attrs[CellIndex(7, 3)] = 0xE1;
  EXPECT_EQ(narrow.grid[2][7].ch, U' ');  // the underline keeps its colour
  EXPECT_EQ(narrow.grid[2][8].ch, U' ');
  ExpectRow(3, "    " + U8(u8" ▒A  "), false);

  // The background colour is what colour 0 shows as.
  graph->background = 12;
  ++graph->generation;
  Frame();
  EXPECT_EQ(narrow.grid[2][5].bg, 46);  // green
  EXPECT_EQ(narrow.grid[2][20].bg, 46);

  // Pixels changed without a new generation are not looked at.
  PaintCell(30, 3, [](int, int) { return 10; });
  --graph->generation;
  EXPECT_EQ(Frame(), "");
  ++graph->generation;
  EXPECT_NE(Frame(), "");
  EXPECT_EQ(narrow.grid[2][29].bg, 196);  // red
}

TEST_F(TerminalWriterTest, OnAnAmbiguousWideTerminalBarsAndShadesStayInTheirCell) {
  writer->ambiguousWide = true;  // what the width probe found
  screen->attrs[CellIndex(10, 5)] |= kAttrVLine;
  PaintCell(11, 5, [](int px, int py) { return ((px + py) & 1) ? 13 : 0; });
  Put(12, 5, "x");
  Frame();
  EXPECT_EQ(wide.grid[4][9].ch, U'|');
  EXPECT_EQ(wide.grid[4][10].ch, U' ');
  EXPECT_FALSE(wide.grid[4][10].continuation);
  EXPECT_EQ(wide.grid[4][10].bg, 51);  // the pattern's colour, solid
  EXPECT_EQ(wide.grid[4][11].ch, U'x');
}

TEST_F(TerminalWriterTest, ATooSmallTerminalGetsANoticeUntilItGrows) {
  Put(1, 1, "TITLE");
  Frame();
  WriterResize(*writer, 70, 20);
  std::string out = Frame();
  EXPECT_NE(out.find("at least 80 x 25 (now 70 x 20)"), std::string::npos) << out;
  EXPECT_EQ(out.find("TITLE"), std::string::npos);
  EXPECT_EQ(Frame(), "");  // once
  Put(1, 1, "OTHER");
  EXPECT_EQ(Frame(), "");  // nothing of the screen while it does not fit
  WriterResize(*writer, 100, 30);
  out = Frame();
  EXPECT_NE(out.find("OTHER"), std::string::npos);
  EXPECT_NE(out.find(caps.clear), std::string::npos);  // the larger terminal's rest is cleared
}

TEST_F(TerminalWriterTest, ALocaleOtherThanUtf8GetsItsOwnCodeset) {
  WriterInit(*writer, caps, "EUC-JP");
  WriterResize(*writer, 80, 25);
  Put(1, 1, "漢ｱ");
  screen->attrs[CellIndex(5, 1)] |= kAttrVLine;
  std::string out;
  WriterFrame(*writer, *screen, *graph, out);
  EXPECT_NE(out.find("\xB4\xC1"), std::string::npos);      // 漢
  EXPECT_NE(out.find("\x8E\xB1"), std::string::npos);      // ｱ
  EXPECT_NE(out.find("\xB1 |"), std::string::npos);         // ｱ, a blank, the bar: EUC-JP has no bar glyph
  EXPECT_EQ(out.find("\xE2\x96"), std::string::npos);      // and no UTF-8 slips through
}

TEST_F(TerminalWriterTest, CursorShapeAndPlace) {
  Frame();
  screen->cursorShape = 4;
  screen->cursorX = 7;
  screen->cursorY = 9;
  std::string out = Frame();
  EXPECT_NE(out.find("\x1B[4 q"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1B[9;7H"), std::string::npos) << out;
  screen->cursorShape = 0;
  out = Frame();
  EXPECT_NE(out.find(caps.civis), std::string::npos) << out;
}

}  // namespace

// The same writer on the terminal types people have: whatever the terminfo entry
// holds (vt100's padding "$<5>" in every capability), the bytes sent are plain
// escape sequences and the screen comes out the same.
TEST(TerminalTypes, EveryTypeGetsTheScreenWithoutPaddingOrStrayBytes) {
  struct Case {
    const char* term;
    bool alternateScreen;
    std::string cursorReset;  // the shape the user's terminal had
  } cases[] = {
      {"vt100", false, ""},
      {"vt102", false, ""},
      {"vt220", false, ""},
      {"ansi", false, ""},
      {"linux", false, ""},
      {"screen", true, "\x1B[0 q"},
      {"tmux-256color", true, "\x1B[0 q"},
      {"xterm-256color", true, "\x1B[0 q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(c.term, STDOUT_FILENO, &caps));
    EXPECT_EQ(caps.smcup.empty(), !c.alternateScreen);
    EXPECT_EQ(caps.cursorStyleReset, c.cursorReset);
    auto screen = std::make_unique<TextScreen>();
    auto graph = std::make_unique<GraphicsPlane>();
    for (int i = 0; i < kScreenCells; ++i) {
      screen->chars[i] = 0x20;
      screen->attrs[i] = 0xE1 | (i % 7 == 0 ? kAttrUnderline : 0) | (i % 11 == 0 ? kAttrBlink : 0);
    }
    screen->cursorShape = 0;
    const std::string title = "データ入力 D:\\SAMPLE.DSN";
    for (size_t k = 0, x = 0; k < title.size(); ++x) {
      uint8_t b = title[k];
      if (sjis::IsLead(b)) {
        DoubleCells(b, title[k + 1], &screen->chars[x], &screen->chars[x + 1]);
        ++x;
        k += 2;
      } else {
        screen->chars[x] = SingleCell(b);
        ++k;
      }
    }
    TerminalWriter w;
    WriterInit(w, caps, "UTF-8");
    WriterResize(w, 80, 25);
    std::string out;
    WriterFrame(w, *screen, *graph, out);
    EXPECT_EQ(out.find("$<"), std::string::npos) << out.substr(0, 200);
    VirtualTerminal vt(false);
    vt.Run(out);
    EXPECT_EQ(vt.Row(0).rfind(U8(u8"データ入力 D:\\SAMPLE.DSN  "), 0), 0u) << vt.Row(0);
    // Two letters typed (in plain cells, after a plain last cell): their cell
    // address and the letters, nothing else.
    screen->chars[CellIndex(3, 2)] = 'A';
    screen->chars[CellIndex(4, 2)] = 'B';
    out.clear();
    WriterFrame(w, *screen, *graph, out);
    EXPECT_EQ(out, "\x1B[2;3HAB");
    WriterRelease(w);
  }
}

// A terminal of 80 x 24 (the commonest default) shows the 24 rows of LINE0=24,
// the 20 of the 20-line mode need 20; the notice stands for anything smaller.
TEST_F(TerminalWriterTest, TheRowsOfTheLineModeInUseAreEnough) {
  struct Case {
    int lineMode;
    bool keyLine;   // the system's function-key line: 19 and 24 program rows
    int termRows;
    bool fits;
  } cases[] = {
      {25, true, 24, true},  {25, false, 24, false}, {25, false, 25, true}, {20, false, 20, true},
      {20, true, 19, true},  {20, false, 19, false}, {25, true, 23, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lineMode) + (c.keyLine ? " with key line on " : " on ") +
                 std::to_string(c.termRows) + " rows");
    screen->lineMode = c.lineMode;
    screen->systemKeyLine = c.keyLine;
    Put(1, 1, "TITLE");
    Put(1, c.termRows, "LAST");
    WriterResize(*writer, 80, c.termRows);
    std::string out = Frame();
    EXPECT_EQ(WriterFits(*writer, *screen), c.fits);
    if (c.fits) {
      EXPECT_NE(out.find("TITLE"), std::string::npos);
      EXPECT_EQ(out.find("at least"), std::string::npos);
      // Nothing is addressed below the terminal's last row: it would land on it.
      for (int row = c.termRows + 1; row <= 25; ++row)
        EXPECT_EQ(out.find("\x1B[" + std::to_string(row) + ";"), std::string::npos) << row;
      if (c.lineMode == 25) {
        EXPECT_NE(out.find("LAST"), std::string::npos);
      }
    } else {
      const int need = c.lineMode - (c.keyLine ? 1 : 0);
      EXPECT_NE(out.find("at least 80 x " + std::to_string(need)), std::string::npos) << out;
      EXPECT_EQ(out.find("TITLE"), std::string::npos);
    }
    Put(1, c.termRows, "    ");
  }
}
