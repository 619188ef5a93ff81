#include "entry_files.h"

namespace {

class RecordSearchRun : public EntryRun {
 protected:
  void SetUp() override {
    EntryRun::SetUp();
    Design({{"NAME", RuleLine()}, {"VAL", RuleLine()}});
    Records({"a,10,*****\r\n", "b,9,*****\r\n", "c,,*****\r\n", "d,10.5,*****\r\n", "e,abc,*****\r\n",
             "ABC,x,*****\r\n", "BAC,x,*****\r\n"});
  }
  // The keys of the search dialog, from a fresh visit: item, text, start, method.
  static std::string Search(int item, const std::string& text, int start, int method) {
    return "<F6><BS>" + std::to_string(item) + "<ENTER>" + text + "<ENTER><BS>" + std::to_string(start) + "<ENTER>" +
           std::to_string(method);
  }
  // The RecordIds shown after the first search and after each f･7.
  std::vector<int> Found(int item, const std::string& text, int method, int again) {
    std::string keys = "1" + Search(item, text, 1, method) + "<DUMP>";
    for (int i = 0; i < again; ++i) keys += "<F7><DUMP>";
    TavroRun r = Run(keys + "<ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0);
    std::vector<int> ids;
    for (int i = 0; i <= again; ++i) ids.push_back(ShownId(r, static_cast<size_t>(i)));
    return ids;
  }
  // The clock of row 1 in seconds: a one-second message moves it on.
  static int Clock(const TavroRun& r, size_t dump) {
    std::string t = r.Row(dump, 1).substr(71, 8);
    return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
  }
};

TEST_F(RecordSearchRun, EachMethodWithFindAgain) {
  // 1 contains: A in ABC and BAC.
  EXPECT_EQ(Found(1, "A", 1, 2), (std::vector<int>{6, 7, 7}));
  // 2 equals.
  EXPECT_EQ(Found(1, "b", 2, 1), (std::vector<int>{2, 2}));
  // 3 begins with: ABC, not BAC.
  EXPECT_EQ(Found(1, "A", 3, 1), (std::vector<int>{6, 6}));
  // 4 at least 10: 10 and 10.5; not 9, the empty answer or abc.
  EXPECT_EQ(Found(2, "10", 4, 2), (std::vector<int>{1, 4, 4}));
  // 5 below 10: 9, the empty answer and every answer that is no number.
  EXPECT_EQ(Found(2, "10", 5, 5), (std::vector<int>{2, 3, 5, 6, 7, 7}));
}

TEST_F(RecordSearchRun, TheDialogShowsItsFieldsAndTheFoundItemGetsTheCursor) {
  TavroRun r = Run("1<F6><DUMP><BS>2<ENTER>10.5<ENTER><ENTER>2<DUMP>!<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" データ検索 ")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"項 目 番 号  = 1")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"検索開始ＩＤ = 1")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"検索方法 1含有 2一致 3先頭一致 4以上[数値] 5未満[数値]")));
  EXPECT_EQ(ShownId(r, 1), 4);
  EXPECT_FALSE(r.ScreenHas(1, U8(u8" データ検索 ")));
  // The cursor stood on item 2: "!" went there.
  EXPECT_EQ(LineOf(4), "d,!10.5,****\r\n");
}

TEST_F(RecordSearchRun, ChecksSendTheCursorToTheWrongFieldAndEscSearchesNothing) {
  // Item 0 and start 99 entered, then SHIFT+RETURN: back to the item (typed 2), to
  // the empty text (typed 10), to the start (typed 3): contains 10 from 3 is 10.5.
  // Each refusal says why on the bottom row until the field is left.
  TavroRun r = Run(
      "1<F6><BS>0<ENTER><ENTER><BS>99<ENTER><S-ENTER><DUMP>"
      "<BS>2<S-ENTER><DUMP>10<S-ENTER><DUMP><BS><BS>3<S-ENTER><DUMP>"
      "<F6><BS>1<ENTER><ESC><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 5u);
  const std::string note(25, ' ');
  EXPECT_EQ(RightTrimmed(r.Row(0, 25)), note + U8(u8"項目番号は 1～2 で指定して下さい。"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 25)), note + U8(u8"検索データを入れて下さい。"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 25)), note + U8(u8"検索開始ＩＤは 1～7 で指定して下さい。"));
  EXPECT_EQ(ShownId(r, 3), 4);
  EXPECT_EQ(r.Row(3, 25).substr(0, 12), "    --------");
  EXPECT_EQ(ShownId(r, 4), 4);
  EXPECT_FALSE(r.ScreenHas(4, U8(u8" データ検索 ")));
}

TEST_F(RecordSearchRun, NotFoundShowsItsMessageAgainOnTheLastRecordDoesNot) {
  TavroRun r = Run("1" + Search(1, "zzz", 1, 1) + "<DUMP>" + "<F3><BS>7<ENTER><DUMP><F7><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 3u);
  // "みつかりません" stood for one second; the screen stayed on the new record.
  EXPECT_EQ(ShownId(r, 0), 8);
  EXPECT_EQ(ShownId(r, 1), 7);
  EXPECT_EQ(ShownId(r, 2), 7);
  EXPECT_EQ(Clock(r, 2), Clock(r, 1));
  EXPECT_GE(Clock(r, 0), 12 * 3600 + 1);
}

TEST_F(RecordSearchRun, RecordIdsPast32767) {
  std::vector<std::string> lines(40000, "v,x,*****\r\n");
  lines[38999] = "TARGET,x,*****\r\n";
  Records(lines);
  TavroRun r = Run("1<F6><ENTER>TARGET<ENTER><BS>33000<ENTER>2<DUMP><F7><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(ShownId(r, 0), 39000);
  EXPECT_EQ(ShownId(r, 1), 39000);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"    1] NAME･ TARGET"));
}

}  // namespace
