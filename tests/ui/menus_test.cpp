/*
 * Drives the menus and small pop-ups with scripted keys and reads the outcome from the choice, the
 * option text and the cells of the screen. A test queues its keys first, because the menu call
 * runs until a key ends it or its exits tell it not to wait. Choices and screen positions count
 * from 1, offsets into a row's text from 0.
 */
#include "ui/menus.h"

#include "ui_test_support.h"

namespace {

class MenuTest : public UiTest {
 protected:
  // Starts with the first item at the top of the window and leaves the final top and options in
  // the fixture for the test to inspect. A test that needs another starting top calls MenuSelect
  // itself.
  int Run(const MenuItems& items, const std::string& keys, int columns = 1, int height = 5, int cur = 1,
          const Text& keyLine = "", const Text& exits = "") {
    Keys(keys);
    top = 1;
    int c = cur;
    options.clear();
    MenuSelect(10, 5, 20, height, items, columns, "", keyLine, top, c, exits, options);
    return c;
  }
  int top = 1;
  Text options;
};

TEST_F(MenuTest, LetterJumpsChooseAtOnceUnlessLettersRepeat) {
  MenuItems items = {"1) one", "2) two", "3) three"};
  EXPECT_EQ(Run(items, "3"), 3);
  // The jump reports the same 0x0D as Enter. The length is given because the text starts with a
  // zero byte, which would end a plain literal.
  EXPECT_EQ(options, Text("\0\x0D", 2));
  EXPECT_NE(AttrAt(10, 7), colourSlot[7]);  // no Enter mark after a letter jump
  MenuItems same = {"apple", "avocado", "banana"};
  EXPECT_EQ(Run(same, "b<DOWN><ENTER>"), 2);  // "b" does nothing: the letters repeat
  EXPECT_EQ(AttrAt(10, 6), colourSlot[7]);    // Enter leaves the mark
  EXPECT_EQ(Run({"apple", "banana"}, "B"), 2);
  EXPECT_EQ(Run({"apple", "banana"}, "b"), 2);
}

TEST_F(MenuTest, SeparatorsAreSkippedAndHeadingsScrollIntoView) {
  MenuItems items = {"-heading", "first", "second", "third", "fourth", "fifth", "sixth"};
  top = 2;
  Keys("<UP><ENTER>");
  int c = 2;
  // The heading cannot be chosen, so UP leaves item 2 current and only moves the top from 2 to 1.
  MenuSelect(10, 5, 20, 3, items, 1, "", "", top, c, "", options);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(top, 1);
  // Run starts on item 1, the heading, so the choice first moves to 2; two DOWN keys then give 4.
  EXPECT_EQ(Run(items, "<DOWN><DOWN><ENTER>", 1, 3), 4);
  MenuItems gap = {"a1", Text("\0", 1) + "x", "b2"};
  EXPECT_EQ(Run(gap, "<DOWN><ENTER>"), 3);
  EXPECT_EQ(Run(gap, "<DOWN><DOWN><ENTER>"), 3);
}

TEST_F(MenuTest, TwoColumnsOpenOnTheChosenRow) {
  MenuItems items;
  for (int i = 1; i <= 10; ++i) items.push_back("i" + std::to_string(i));
  EXPECT_EQ(Run(items, "<ESC>", 2, 3, 7), 7);
  EXPECT_EQ(top, 7);
  EXPECT_EQ(options, Text("\0\x1B", 2));
  // Items run across the rows: DOWN goes from 1 to 3, RIGHT from 3 to 4.
  EXPECT_EQ(Run(items, "<DOWN><RIGHT><ENTER>", 2, 3, 1), 4);
}

TEST_F(MenuTest, KeyLineTakesARowAndTheLastRowKeepsItsUnderline) {
  MenuItems items = {"a1", "b2", "c3", "d4", "e5"};
  Run(items, "<ESC>", 1, 5, 1, "K1\x01K2");
  // The window covers rows 5 to 9; the key line takes row 9, its 0x01 showing as a blank, and
  // leaves four rows for items.
  EXPECT_EQ(Row(9).substr(9, 5), "K1 K2");
  EXPECT_EQ(Row(8).substr(9, 3), " d4");
  // Without a key line the fifth item sits on the bottom row.
  Run(items, "<DOWN><DOWN><DOWN><DOWN><ENTER>");
  EXPECT_EQ(AttrAt(12, 9) & 0x08, 0x08);
}

TEST_F(MenuTest, IdleDrawsAndReturnsAndFunctionKeysCarryTheirLetter) {
  MenuItems items = {"a1", "b2"};
  Run(items, "", 1, 5, 1, "", "idle");
  EXPECT_EQ(Row(5).substr(9, 3), " a1");
  EXPECT_EQ(Run(items, "<F3>", 1, 5, 1, "", Text("\0\x01", 2)), 1);
  // The literal is split because C is a hex digit and would otherwise join the escape before it.
  EXPECT_EQ(options, Text("\0\x01" "C", 3));
}

// Keys after the one that ends a menu are for the step the choice leads to.
TEST_F(MenuTest, KeysAfterTheChoiceStayWaiting) {
  Keys("");
  for (const char* script : {"<DOWN><ENTER>x<ENTER>", "2x<ENTER>"}) {
    SCOPED_TRACE(script);
    Burst(script);
    int c = 1;
    MenuSelect(10, 5, 20, 5, {"1) one", "2) two"}, 1, "", "", top, c, "", options);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(options, Text("\0\x0D", 2));
    EXPECT_EQ(TakePendingKeys(), "x\r");
  }
  Burst("<F3>x");
  int c = 1;
  MenuSelect(10, 5, 20, 5, {"1) one", "2) two"}, 1, "", "", top, c, Text("\0\x01", 2), options);
  EXPECT_EQ(options, Text("\0\x01" "C", 3));
  EXPECT_EQ(TakePendingKeys(), "x");
}

TEST_F(MenuTest, SavedScreenComesBackWithFE) {
  FillChar(1, 1, 80, 25, 'z');
  Run({"a1", "b2"}, "<ESC>", 1, 5, 1, "", Text(1, kMenuRestore));
  EXPECT_EQ(CharAt(12, 6), 'z');
  Run({"a1", "b2"}, "<ESC>");
  EXPECT_NE(CharAt(12, 6), 'z');
  RestoreRect();
  EXPECT_EQ(CharAt(12, 6), 'z');
}

TEST_F(MenuTest, ListSelect) {
  const Text choices = "1)ﾌﾟﾘﾝﾀｰ 2)CSVﾌｧｲﾙ 3)ﾃｷｽﾄﾌｧｲﾙ 4)ﾌﾟﾘﾝﾀｰ+CSV 5)ﾌﾟﾘﾝﾀｰ+ﾃｷｽﾄ";
  int cur = 1;
  Text result;
  Keys("2");
  ListSelect(5, 10, choices, cur, "", result);
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(result, Text("\0\x0D", 2));
  EXPECT_EQ(AttrAt(15, 10), colourSlot[7]);
  // 103 stands for choice 3, drawn without waiting; the list takes the 100 off again.
  cur = 103;
  ListSelect(5, 10, choices, cur, "", result);  // no key read
  EXPECT_EQ(cur, 3);
  cur = 1;
  Keys("<LEFT><ENTER>");
  ListSelect(5, 10, choices, cur, "", result);
  EXPECT_EQ(cur, 5);
  cur = 1;
  Keys("y<ENTER>");
  ListSelect(5, 10, "Yes No", cur, "", result);  // lower case does not choose "Yes"
  EXPECT_EQ(cur, 1);
  Keys("N");
  ListSelect(5, 10, "Yes No", cur, "", result);
  EXPECT_EQ(cur, 2);
}

TEST_F(MenuTest, AskKeyModes) {
  FillChar(1, 1, 80, 25, 'q');
  Keys("y");
  EXPECT_EQ(AskKey("question ?"), 'y');
  EXPECT_EQ(CharAt(10, 23), 'q');  // put back
  char mode = 'R';
  // Mode R returns with the box still up, so the next WaitKey has to close it.
  AskKey("standing", mode);
  EXPECT_TRUE(AskKeyOpen());
  EXPECT_EQ(Row(23).substr(9, 8), "standing");
  Keys("x");
  EXPECT_EQ(WaitKey(), 'x');  // the key closes the box and is still delivered
  EXPECT_FALSE(AskKeyOpen());
  EXPECT_EQ(CharAt(10, 23), 'q');
  mode = 'W';
  int64_t before = NowMs();
  AskKey("wait", mode);
  EXPECT_GE(NowMs() - before, 1000);
}

TEST_F(MenuTest, WorkingPopUp) {
  FillChar(1, 1, 80, 25, 'w');
  ShowWorking();
  // Fifteen counts UTF-8 bytes, three for each of the five characters.
  EXPECT_EQ(Row(12).substr(31, 15), U8(u8"作業中です"));
  int64_t before = NowMs();
  EndWorking(0);
  EXPECT_EQ(NowMs(), before);
  EXPECT_EQ(CharAt(32, 12), 'w');
}

}  // namespace
