// A new design typed from scratch through main-menu entry 4, written as a new
// file set, and the ways its editors drop what the user does not decide on.
#include "e2e_support.h"

namespace {

const std::string kDefaultRule = "\x01 \x02N\x06\x07\x08\x09";

class NewDesignRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // No target yet; the work file in the program's folder.
    WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
  }
  // The lines of NAME.DEF as tavro wrote it.
  std::vector<std::string> DefLines() const {
    std::vector<std::string> lines;
    std::string def = ReadFile("prog/TAVRO.DEF");
    for (size_t start = 0, end; (end = def.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(def.substr(start, end - start));
    return lines;
  }
  // NAME.DSN of items with the given rules, as the layout has it.
  static std::string DesignBytes(const std::string& title, const std::vector<std::string>& names,
                                 const std::vector<std::string>& rules, int width, int rows) {
    std::string s = title + "\r\n" + std::to_string(names.size()) + "\r\n";
    for (const std::string& n : names) s += n + "\r\n";
    for (const std::string& r : rules) s += r + "\r\n";
    return s + std::to_string(width) + "\r\n" + std::to_string(rows) + "\r\n5\r\n,\r\n\r\n\r\n";
  }
  // Items Q1..Q3 typed into a fresh design named ABC.
  static std::string ThreeItems() { return "41Survey<ENTER>2abc<ENTER>3Q1<ENTER>Q2<ENTER>Q3<S-ENTER>"; }
};

TEST_F(NewDesignRun, ADesignTypedFromScratchIsWrittenAsItsLayoutSays) {
  TavroRun r = Run(ThreeItems() +
                   // input types: item 2 romaji-kanji (moves on), item 3 kana-kanji
                   "4<DOWN><F2><F3><F10>"
                   // allowed characters: f･1 types the digits, item 2 typed by hand
                   "5<DUMP><F1><ENTER>AB<ENTER><S-ENTER>"
                   // sound: off for item 1, on for item 2
                   "6<F2><DOWN><F1><F10>"
                   // a jump from item 1
                   "712:3<F10>"
                   "8A<DUMP>M<DUMP><ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"  入力許可文字 ( 指定なし=自由 )"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)), U8(u8"    1] Q1･"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 3).substr(0, 60)), U8(u8"     -------------------------------------------------------"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), U8(u8"     2)ファイル名  : ABC"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 6)), U8(u8"     3)各項目名    : 項目数=3"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 11)), U8(u8"     8)行数/画面   : 20"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 19)), U8(u8"      定義ファイル = D:\\ABC.DSN"));

  EXPECT_EQ(ReadFile("work/ABC.DSN"),
            DesignBytes("Survey", {"Q1", "Q2", "Q3"},
                        {"\x01 \x02N\x06" "0123456789\x07\x08" "12:3\x09", "\x01" "B\x02R\x06" "AB\x07\x08\x09",
                         "\x01 \x02K\x06\x07\x08\x09"},
                        3, 20));
  EXPECT_TRUE(Exists("work/ABC.ANS"));
  EXPECT_EQ(ReadFile("work/ABC.ANS"), "");
  EXPECT_TRUE(Exists("work/ABC.PTR"));
  EXPECT_EQ(ReadFile("work/ABC.PTR"), "");
  std::vector<std::string> def = DefLines();
  ASSERT_GE(def.size(), 2u);
  EXPECT_EQ(def[1], "D:\\ABC.DSN");
  EXPECT_TRUE(r.ScreenHas(r.screens.size() - 1, U8(u8"対象 : D:\\ABC.DSN  Survey")));
}

TEST_F(NewDesignRun, EscInTheEditorsLeavesTheDesignExactlyAsBefore) {
  TavroRun r = Run(ThreeItems() +
                   // names changed, an item deleted and one inserted, then dropped
                   "3LongerName<DOWN><F1><F2>New<DUMP><ESC>"
                   "4<F2><F3><F4><ESC>"
                   "5<F1><ENTER>12<ENTER><ESC>"
                   "6<F1><DOWN><F1><ESC>"
                   "71:3<ENTER>2:1<ESC>"
                   "1Other<ESC>2xyz<ESC>8<ESC>"
                   "M<ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 1u);
  // The window stands over the menu from column 14 on; its title is on row 9.
  auto window = [&](int y) { return r.Row(0, y).substr(r.Row(0, y).rfind("  ", r.Row(0, y).find("] ")) + 2); };
  EXPECT_NE(r.Row(0, 9).find(U8(u8"項目名入力   終了は [SHIFT][<" "\xE2\x8F\x8E" u8"] / [f･10]")), std::string::npos);
  // The inserted item is named "･"; what is typed goes before it.
  EXPECT_EQ(RightTrimmed(window(11)), U8(u8"2] New･"));
  EXPECT_EQ(RightTrimmed(window(12)), U8(u8"3] Q3"));
  EXPECT_EQ(ReadFile("work/ABC.DSN"),
            DesignBytes("Survey", {"Q1", "Q2", "Q3"},
                        {"\x01" "B\x02N\x06\x07\x08\x09", kDefaultRule, kDefaultRule}, 3, 25));
}

TEST_F(NewDesignRun, InsertingAtItemOneLosesItem512) {
  // A design of 512 items to start from (f･9 while there are no items yet).
  std::string d = "Big\r\n512\r\n";
  for (int i = 1; i <= 512; ++i) d += "N" + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 512; ++i) d += kDefaultRule + std::to_string(i % 10) + "\r\n";
  d += "5\r\n25\r\n5\r\n,\r\nD:\\OLDBACK\r\nD:\\X.CSV\r\n";
  WriteFile("work/BIG.DSN", d);
  TavroRun r = Run("4<F9><DUMP><ENTER>2big2<ENTER>3<F2><S-ENTER><F9><DUMP>M<ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, "BIG     .DSN"));
  // f･9 once items are there opens nothing.
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"ファイル選択")));
  std::vector<std::string> names{"\xA5"}, rules{kDefaultRule};
  for (int i = 1; i <= 511; ++i) {
    names.push_back("N" + std::to_string(i));
    rules.push_back(kDefaultRule + std::to_string(i % 10));
  }
  // The layout is taken from the old design; its backup and CSV names are not.
  EXPECT_EQ(ReadFile("work/BIG2.DSN"), DesignBytes("Big", names, rules, 5, 25));
}

TEST_F(NewDesignRun, ARuleLineWithoutRoomKeepsNothingTypedIntoItsField) {
  // 34 bytes without the allowed characters: their field is one column wide.
  const std::string full = "\x01 \x02N\x06\x07\x08" + std::string(26, '1') + "\x09";
  WriteFile("work/FULL.DSN", "Full\r\n2\r\nA\r\nB\r\n" + full + "\r\n" + kDefaultRule + "\r\n2\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  TavroRun r = Run("4<F9><ENTER>2full2<ENTER>" "59<ENTER>12<S-ENTER>" "M<ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(ReadFile("work/FULL2.DSN"),
            DesignBytes("Full", {"A", "B"}, {full, "\x01 \x02N\x06" "12\x07\x08\x09"}, 2, 25));
}

TEST_F(NewDesignRun, TheSavePathNeverOverwritesAnExistingDesign) {
  WriteFile("work/ABC.DSN", "someone's design");
  std::string bs;
  for (int i = 0; i < 10; ++i) bs += "<BS>";
  // Message 6 shows for a second and the path is offered again.
  TavroRun r = Run(ThreeItems() + "M<ENTER><DUMP>" + bs + "D:\\SUB\\NEW<ENTER><DUMP>y");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 19)), U8(u8"      定義ファイル = D:\\ABC.DSN"));
  EXPECT_EQ(ReadFile("work/ABC.DSN"), "someone's design");
  EXPECT_EQ(RightTrimmed(r.Row(1, 23)), U8(u8"         ディレクトリ D:\\SUB\\ がありません。新規作成 ? (y/n)"));
  EXPECT_TRUE(Exists("work/SUB/NEW.DSN"));
  EXPECT_EQ(ReadFile("work/SUB/NEW.ANS"), "");
  EXPECT_EQ(ReadFile("work/SUB/NEW.PTR"), "");
  EXPECT_EQ(DefLines().at(1), "D:\\SUB\\NEW.DSN");
}

// Answers whose design is gone are not wiped by a new design of that name: the
// name is refused as taken, and empty files of that name are no obstacle.
TEST_F(NewDesignRun, ASetWithoutItsDesignKeepsItsAnswers) {
  WriteFile("work/ABC.ANS", "old answers\r\n");
  WriteFile("work/ABC.PTR", std::string(4, '\0'));
  TavroRun r = Run(ThreeItems() + "M<ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(Exists("work/ABC.DSN"));
  EXPECT_EQ(ReadFile("work/ABC.ANS"), "old answers\r\n");
  EXPECT_EQ(ReadFile("work/ABC.PTR"), std::string(4, '\0'));
  WriteFile("work/ABC.ANS", "");
  WriteFile("work/ABC.PTR", "");
  Run(ThreeItems() + "M<ENTER>");
  EXPECT_TRUE(Exists("work/ABC.DSN"));
}

// An environment whose separator can be the second byte of a character (set
// by an earlier version) gives no new set: the message says where to change it.
TEST_F(NewDesignRun, AnEnvironmentSeparatorInsideCharactersIsRefused) {
  WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n|\r\n");
  TavroRun r = Run("4<DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.ScreensWith(U8(u8"環境設定の分離記号には , ; : / ! TAB 空白 などを使ってください")), 1);
  // Back in the main menu at once, and nothing written.
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(r.screens.size() - 2, U8(u8" メインメニュー ")));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\n\r\n5\r\n\r\n1\r\n|\r\n");
}

TEST_F(NewDesignRun, DecideDoesNothingWithoutItemsOrName) {
  TavroRun r = Run("4M<DUMP>3Q1<S-ENTER>M<DUMP><F10><DUMP>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(r.ScreenHas(i, U8(u8"定義をディスクに記録します"))) << i;
    EXPECT_TRUE(r.ScreenHas(i, U8(u8"[ 新 規 設 計 ]"))) << i;
  }
}

TEST_F(NewDesignRun, ANameWithAPathIsRefusedAndCancellingKeepsTheTarget) {
  WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
  TavroRun r = Run("42a.b<ENTER><DUMP> <DEL><DEL><DEL>ab<ENTER><DUMP><ESC><DUMP>y");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 23)), U8(u8"         ﾄﾞﾗｲﾌﾞ･ﾃﾞｨﾚｸﾄﾘ名･拡張子を含むことはできません"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), U8(u8"     2)ファイル名  : AB"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 23)),
            U8(u8"         [新規設計]を中止します Ok(y/n)? (設計完了はメニューの[決定])"));
  EXPECT_TRUE(r.ScreenHas(r.screens.size() - 1, U8(u8"メインメニュー")));
  EXPECT_FALSE(Exists("work/AB.DSN"));
}

TEST_F(NewDesignRun, TrialInputAppliesTheRulesAndWritesNothing) {
  TavroRun r = Run(ThreeItems() +
                   "5<DOWN><F1><S-ENTER>"      // item 2: digits only
                   "712:3<F10>"               // item 1: 1 or 2 jumps to item 3
                   "9" "1<ENTER>x<DUMP><UP>a<ENTER><DUMP><ENTER><DUMP>"
                   "<UP><UP><DUMP>5<ENTER>z<DUMP><ESC>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 7)), U8(u8"  試行入力 : データを入れてみてください"));
  // "1" sent the cursor from item 1 to item 3.
  EXPECT_EQ(RightTrimmed(r.Row(0, 8)), U8(u8"    1] Q1･ 1"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)), U8(u8"    3] Q3･ x"));
  // "a" is not allowed in item 2: the value stays, the cursor too, the reason
  // stands on the bottom row; RETURN again passes and takes the reason away.
  EXPECT_EQ(RightTrimmed(r.Row(1, 9)), U8(u8"    2] Q2･ a"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 25)), std::string(25, ' ') + U8(u8"a は使えない文字です。使える文字: 0123456789"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 10)), U8(u8"    3] Q3･ x"));
  EXPECT_EQ(r.Row(2, 25).find(U8(u8"使えない文字")), std::string::npos);
  // "51" does not jump: RETURN goes on to item 2.
  EXPECT_EQ(RightTrimmed(r.Row(4, 8)), U8(u8"    1] Q1･ 51"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 9)), U8(u8"    2] Q2･ za"));
  EXPECT_FALSE(Exists("work/ABC.DSN"));
  EXPECT_FALSE(Exists("work/ABC.ANS"));
}

TEST_F(NewDesignRun, TheAllowedCharacterKeysAreFunctionKeysAgainAfterTheEditor) {
  // f･1 types digits inside the allowed-character editor; in the name editor
  // afterwards it deletes the item again.
  TavroRun r = Run(ThreeItems() + "5<F1><ESC>3<F1><S-ENTER>M<ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(ReadFile("work/ABC.DSN"),
            DesignBytes("Survey", {"Q2", "Q3"}, {kDefaultRule, kDefaultRule}, 3, 25));
}

}  // namespace
