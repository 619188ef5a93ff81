#include "ui_test_support.h"

namespace {

using WindowTest = UiTest;

TEST_F(WindowTest, StyleOneClearsFromTheMarginColumn) {
  FillChar(1, 1, 80, 25, 'x');
  OpenWindow(2, 5, 10, 7, "", "", 1);   // L = 1: clearing starts at column 1
  EXPECT_EQ(CharAt(1, 6), 0x20);
  FillChar(1, 1, 80, 25, 'x');
  OpenWindow(5, 5, 10, 7, "", "", 1);   // L = 4: from column 3
  EXPECT_EQ(CharAt(2, 6), 'x');
  EXPECT_EQ(CharAt(3, 6), 0x20);
  // An empty title leaves the title row's characters but draws the top line.
  EXPECT_EQ(CharAt(6, 4), 'x');
  EXPECT_EQ(AttrAt(6, 4), colourSlot[4]);
}

TEST_F(WindowTest, TopLineKeepsCrossingSideLines) {
  OpenWindow(10, 10, 30, 15, "", "", 1);  // side line at column 31
  OpenWindow(20, 12, 40, 14, "", "", 0);  // its title row 11 crosses that side line
  EXPECT_EQ(AttrAt(31, 11), colourSlot[3] + 8);
  EXPECT_EQ(AttrAt(32, 11), colourSlot[4]);
}

TEST_F(WindowTest, KeyLineGapsAndFrame) {
  OpenWindow(10, 5, 40, 8, "", "AB\x01" "CD", 1);
  EXPECT_EQ(Row(8).substr(9, 5), "AB CD");
  EXPECT_EQ(AttrAt(12, 8), colourSlot[4]);
  EXPECT_EQ(AttrAt(10, 8), (colourSlot[1] & 0xFC) | 1);
  EXPECT_EQ(AttrAt(9, 8), colourSlot[3] + 8);  // lower left corner
  EXPECT_EQ(AttrAt(41, 6), colourSlot[3]);
}

TEST_F(WindowTest, TenSavesComeBackExactlyAndAnEleventhRestoreDoesNothing) {
  for (int i = 0; i < kScreenCells; ++i) gScreen.chars[i] = static_cast<uint16_t>('A' + i % 26);
  TextScreen before = gScreen;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(SaveRect(10 + i, 3 + i, 20 + i, 5 + i));
    OpenWindow(10 + i, 3 + i, 20 + i, 5 + i, "T", "", 1);
    FillChar(10 + i, 3 + i, 20 + i, 5 + i, '0' + i);
  }
  for (int i = 0; i < 10; ++i) RestoreRect();
  EXPECT_EQ(0, memcmp(before.chars, gScreen.chars, sizeof before.chars));
  EXPECT_EQ(0, memcmp(before.attrs, gScreen.attrs, sizeof before.attrs));
  RestoreRect();
  EXPECT_EQ(0, memcmp(before.chars, gScreen.chars, sizeof before.chars));
}

TEST_F(WindowTest, SavesBeyondTheStoreAreRefusedAndStayMatched) {
  // Two whole screens fill the store; the third is refused and its restore pops nothing.
  // Each save is 79 x 25 cells with its frame: two fit into the 4000 cells, a third does not.
  ASSERT_TRUE(SaveRect(3, 2, 78, 25));
  FillChar(1, 1, 80, 25, 'a');
  ASSERT_TRUE(SaveRect(3, 2, 78, 25));
  FillChar(1, 1, 80, 25, 'b');
  EXPECT_FALSE(SaveRect(3, 2, 78, 25));
  FillChar(1, 1, 80, 25, 'c');
  RestoreRect();  // the refused one
  EXPECT_EQ(CharAt(40, 10), 'c');
  RestoreRect();
  EXPECT_EQ(CharAt(40, 10), 'a');
  for (int i = 0; i < 12; ++i) SaveRect(5, 5, 6, 6);
  EXPECT_EQ(SaveStackDepth(), 10);
}

TEST_F(WindowTest, ScrollUpLeavesAttributesAndBlanksTheLastRow) {
  for (int y = 3; y <= 10; ++y) PutText(1, y, std::string(1, static_cast<char>('0' + y)));
  FillAttr(1, 3, 80, 10, 0x45);
  ScrollUp(1, 3, 80, 10, 1);
  EXPECT_EQ(CharAt(1, 3), '4');
  EXPECT_EQ(CharAt(1, 10), 0);
  EXPECT_EQ(AttrAt(1, 10), 0x45);
}

TEST_F(WindowTest, PutTextRunsIntoTheNextRow) {
  PutText(80, 5, "漢");
  EXPECT_EQ(DecodeCell(CharAt(80, 5)).kind, CellGlyph::kDoubleLeft);
  EXPECT_EQ(DecodeCell(CharAt(1, 6)).kind, CellGlyph::kDoubleRight);
}

TEST_F(WindowTest, PanelPixels) {
  colourSlot[10] = 5;
  PaintPanel(30, 11, 56, 13, true);
  EXPECT_EQ(GrGetPixel(227, 160), 5);
  EXPECT_EQ(GrGetPixel(450, 207), 5);
  EXPECT_NE(GrGetPixel(226, 160), 5);
  EXPECT_NE(GrGetPixel(451, 207), 5);
  EXPECT_NE(GrGetPixel(450, 208), 5);
}

TEST_F(WindowTest, PanelListTakesAnEntryOutOfTheMiddleAndKeepsEight) {
  colourSlot[10] = 5;
  ClearPanels();
  const PanelRect a{5, 2, 15, 3}, b{20, 5, 30, 6}, c{5, 8, 15, 9}, d{40, 2, 50, 3};
  for (const PanelRect& p : {a, b, c, d}) PushPanel(p.x1, p.y1, p.x2, p.y2);
  EXPECT_EQ(PanelRects(), (std::vector<PanelRect>{d, c, b, a}));
  // The first entry with x1 5 is C; from there the first with y2 3 is A, which
  // goes, painted as background, from behind the others.
  EXPECT_TRUE(TakeOutPanel(5, 3));
  EXPECT_EQ(PanelRects(), (std::vector<PanelRect>{d, c, b}));
  EXPECT_NE(GrGetPixel(30, 20), 5);   // inside A
  EXPECT_EQ(GrGetPixel(30, 120), 5);  // inside C
  EXPECT_FALSE(TakeOutPanel(5, 4));
  PopPanel();
  EXPECT_EQ(PanelRects(), (std::vector<PanelRect>{c, b}));
  // A ninth push lets the oldest go.
  ClearPanels();
  PushPanel(a.x1, a.y1, a.x2, a.y2);
  for (int i = 0; i < 8; ++i) PushPanel(b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(PanelRects(), std::vector<PanelRect>(8, b));
  for (int i = 0; i < 9; ++i) PopPanel();
  EXPECT_TRUE(PanelRects().empty());
}

TEST_F(WindowTest, ClockAtMostOncePerSecond) {
  clockOff = false;
  FillAttr(1, 1, 80, 1, 33);
  auto now = [] {
    TimeOfDay t = CurrentTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return std::string(buf);
  };
  SleepMs(1000);  // a second not shown yet, whatever earlier tests did
  std::string first = now();
  ShowClock();
  EXPECT_EQ(Row(1).substr(71, 8), first);
  PutText(72, 1, "--------");
  ShowClock();  // the same second: not drawn again
  EXPECT_EQ(Row(1).substr(71, 8), "--------");
  SleepMs(1000);
  ShowClock();
  EXPECT_EQ(Row(1).substr(71, 8), now());
  EXPECT_NE(now(), first);
}

}  // namespace
