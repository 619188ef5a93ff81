// The file selector as main-menu entry 6 shows it: pages of 98 entries with their
// separators, BS back to the top, TAB into and out of directories, f･1 to another
// drive.
#include <cstdio>

#include "e2e_support.h"

namespace {

class FileSelectorRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    WriteFile("work/SUB/INNER.DSN", "Inner\r\n0\r\n");
    for (int i = 1; i <= 250; ++i) {
      char name[32], title[32];
      std::snprintf(name, sizeof name, "work/F%03d.DSN", i);
      std::snprintf(title, sizeof title, "Design %03d\r\n0\r\n", i);
      WriteFile(name, title);
    }
  }
  static std::string Keys(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
  }
  // The name column of a list row (columns 3 to 14).
  static std::string Name(const TavroRun& r, size_t dump, int row) { return r.Row(dump, row).substr(2, 12); }
};

TEST_F(FileSelectorRun, PagesOf98WithTheirSeparatorsAndBsBackToTheTop) {
  // Page 1: SUB and F001..F097; page 2: F098..F195; page 3: F196..F250 (55, odd).
  TavroRun r = Run("6<DUMP>" + Keys("<DOWN>", 99) + "<DUMP><SPACE><DUMP><SPACE>" + Keys("<DOWN>", 99) +
                   "<DUMP><BS><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_EQ(Name(r, 0, 4), "SUB         ");
  EXPECT_EQ(r.Row(0, 4).substr(14, 1), "\\");
  EXPECT_EQ(RightTrimmed(r.Row(0, 5)).substr(0, 49), "  F001    .DSN       15 " + r.Row(0, 5).substr(24, 14) + " Design 001");
  EXPECT_EQ(Name(r, 0, 21), "F017    .DSN");
  // The bottom of page 1: the last entry and the "next" separator.
  EXPECT_EQ(Name(r, 1, 20), "F097    .DSN");
  EXPECT_EQ(RightTrimmed(r.Row(1, 21)), "  -- [ space ] next / [BS] top dir. --");
  EXPECT_EQ(Name(r, 2, 4), "F098    .DSN");
  // The bottom of page 3: the last entry, an empty line for the odd count, "top dir.".
  EXPECT_EQ(Name(r, 3, 19), "F250    .DSN");
  EXPECT_EQ(RightTrimmed(r.Row(3, 20)), "");
  EXPECT_EQ(RightTrimmed(r.Row(3, 21)), "  ------------------- [BS] top dir. --");
  EXPECT_EQ(Name(r, 4, 4), "SUB         ");
  EXPECT_EQ(Name(r, 4, 5), "F001    .DSN");
  // ESC closes the selector and clears its key guide; nothing was chosen.
  EXPECT_TRUE(r.ScreenHas(5, U8(u8" メインメニュー ")));
  EXPECT_EQ(RightTrimmed(r.Row(5, 24)), "");
  EXPECT_FALSE(Exists("prog/TAVRO.DEF"));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(FileSelectorRun, TabEntersADirectoryAndDotDotLeavesIt) {
  TavroRun r = Run("6<TAB><DUMP><TAB><DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"  ファイル選択 D:\\SUB\\"));
  EXPECT_EQ(Name(r, 0, 4), "..          ");
  EXPECT_EQ(Name(r, 0, 5), "INNER   .DSN");
  EXPECT_EQ(RightTrimmed(r.Row(0, 6)), "");
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"  ファイル選択 D:\\"));
  EXPECT_EQ(Name(r, 1, 4), "SUB         ");
  // Enter on a directory chooses nothing: the same page again.
  EXPECT_EQ(Name(r, 2, 4), "SUB         ");
  EXPECT_FALSE(Exists("prog/TAVRO.DEF"));
}

TEST_F(FileSelectorRun, F1SwitchesToASecondDrive) {
  WriteFile("stick/ONE.DSN", "On the stick\r\n0\r\n");
  WriteFile("stick/DEEP/TWO.DSN", "Deeper\r\n0\r\n");
  std::map<std::string, std::string> env{{"TAVRO_DRIVES", "E=" + dir + "/stick"}};
  // The drive menu (A: to E:, two columns) opens on D:; → is E:.
  TavroRun r = Run("6<F1><DUMP><RIGHT><ENTER><DUMP><TAB><TAB><DUMP><ESC><ESC>y", {}, env);
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_NE(r.Row(0, 7).find(U8(u8" ﾄﾞﾗｲﾌﾞ ")), std::string::npos);
  EXPECT_NE(r.Row(0, 8).find(U8(u8"A:\\  B:\\")), std::string::npos);
  EXPECT_NE(r.Row(0, 10).find(U8(u8"E:\\")), std::string::npos);
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"  ファイル選択 E:\\"));
  EXPECT_EQ(Name(r, 1, 4), "DEEP        ");
  EXPECT_EQ(Name(r, 1, 5), "ONE     .DSN");
  // ".." in DEEP goes back to the root.
  EXPECT_EQ(RightTrimmed(r.Row(2, 3)), U8(u8"  ファイル選択 E:\\"));
}

}  // namespace
