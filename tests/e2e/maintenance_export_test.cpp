// CSV and text export driven through the maintenance menu: the files written,
// byte for byte, and what the design remembers of a complete CSV export.
#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Design;
using fixture::Record;

class ExportRun : public E2eTest {
 protected:
  void Install(const Design& d, const std::vector<Record>& records) {
    design = d;
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
  }
  Design design;
};

// Items 2 and 5 of 5; item 2 numeric, item 5 made text type in the list. The
// separator is ";" so that values may hold commas and slashes.
Design QuotingDesign() {
  Design d;
  d.names = {"番号", "値", "年齢", "住所", "備考"};
  d.rules = {fixture::RuleLine(), fixture::RuleLine(2), fixture::RuleLine(), fixture::RuleLine(), fixture::RuleLine()};
  d.separator = ';';
  return d;
}

TEST_F(ExportRun, CsvQuotesTextAndWritesNumbersBare) {
  Install(QuotingDesign(), {{"1", "12", "a", "b", "12"},
                            {"2", "12a", "", "", "abc"},
                            {"3", "1,000", "", "", ""},
                            {"4", "1/2", "", "", "x\"y"},
                            {"5", "z ", "", "", "東京"},
                            {"6", "", "", "", " "},
                            {"7", " 12", "", "", "-3.5E2"},
                            {"8", "-3.5E2", "", "", "\"\""}});
  TavroRun r = Run("34<ENTER><ENTER><ENTER><DOWN><DOWN><DOWN><DOWN><F4><F1><DUMP><F10><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.CSV"),
            "12,\"12\"\r\n"
            "\"12a\",\"abc\"\r\n"
            "\"1,000\",\"\"\r\n"
            "\"1/2\",\"x\"\"y\"\r\n"
            "\"z \",\"東京\"\r\n"
            "\"\",\" \"\r\n"
            " 12,\"-3.5E2\"\r\n"
            "-3.5E2,\"\"\"\"\"\"\r\n");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)),
            U8(u8"    項目を指定して下さい..文字型:(\")で囲む 数値型:自動判定 ○:出力する"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"            2] 値･･･ 数値型 ○"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 18)), U8(u8"            5] 備考･ 文字型 ○"));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" データファイル保守/管理 ")));

  // Every item's flags are kept in its rule line, and the file and range in the design.
  Design after = QuotingDesign();
  after.rules = {fixture::RuleLine(0), fixture::RuleLine(2), fixture::RuleLine(0), fixture::RuleLine(0),
                 fixture::RuleLine(3)};
  after.lastCsv = "D:\\SAMPLE.CSV\x01" "1\x02" "8";
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(after));
}

TEST_F(ExportRun, OneItemGivesOneValueALineAndAPartRangeIsRemembered) {
  Design d = QuotingDesign();
  d.rules = {};
  Install(d, {{"1", "a", "", "", ""}, {"2", "b", "", "", ""}, {"3", "c", "", "", ""}});
  TavroRun r = Run("34<BS><BS><BS>TXT<ENTER><BS>2<ENTER><ENTER><F1><F10><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.TXT"), "2\r\n3\r\n");
  EXPECT_NE(ReadFile("work/SAMPLE.DSN").find("D:\\SAMPLE.TXT\x01" "2\x02" "3\r\n"), std::string::npos);

  // The next export proposes that file, but always the whole range; the file
  // exists, and "n" to overwriting it leaves it alone.
  TavroRun again = Run("34<ENTER><DUMP>n4<ENTER>y<DUMP><ENTER><DUMP><ESC><ESC><ESC>y");
  ASSERT_GE(again.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(again.Row(0, 9)), U8(u8"    CSVﾌｧｲﾙ名 = D:\\SAMPLE.TXT"));
  EXPECT_EQ(RightTrimmed(again.Row(0, 11)), U8(u8"    同名ファイルがあります。上書き Ok (y/n)?"));
  EXPECT_EQ(ReadFile("work/SAMPLE.TXT"), "2\r\n3\r\n");
  EXPECT_EQ(RightTrimmed(again.Row(1, 11)), U8(u8"    範囲を指定して下さい。 開始ＩＤ = 1"));
  EXPECT_EQ(RightTrimmed(again.Row(2, 11)),
            U8(u8"    範囲を指定して下さい。 開始ＩＤ = 1         終了ＩＤ = 3"));
}

TEST_F(ExportRun, CancelledChoiceOrBadRangeLeavesTheDesignAlone) {
  Design d = QuotingDesign();
  Install(d, {{"1", "a", "", "", ""}, {"2", "b", "", "", ""}});
  const std::string before = ReadFile("work/SAMPLE.DSN");
  // ESC in the list; then a range beyond recordCount; then a reversed range.
  TavroRun r = Run("34<ENTER><ENTER><ENTER><F6><ESC>"
                   "4<ENTER><ENTER><BS>3<ENTER><DUMP>"
                   "4<ENTER><BS>2<ENTER><BS>1<ENTER><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), before);
  EXPECT_FALSE(Exists("work/SAMPLE.CSV"));
  // Each refusal went straight back to the menu.
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"6) データの部分出力")));
  EXPECT_FALSE(r.ScreenHas(0, U8(u8"項目を指定して下さい")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"6) データの部分出力")));
}

TEST_F(ExportRun, NothingChosenIsToldAndWritesNothing) {
  Install(QuotingDesign(), {{"1", "a", "", "", ""}});
  TavroRun r = Run("34<ENTER><ENTER><ENTER><F7><F10><DUMP><ESC><ESC>y");
  EXPECT_FALSE(Exists("work/SAMPLE.CSV"));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(QuotingDesign()));
  // The notice stood for one second before the menu came back.
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ExportRun, TextDropsBlanksAndFillsThePlaceholder) {
  Design d;
  d.names = {"一", "二", "三"};
  Install(d, {{"a b c", "", "   "}, {"東 京", "1", "x"}});
  TavroRun r = Run("36<ENTER><ENTER><ENTER><F6><F10><DUMP><BS>-<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.TXT"), "abc - -\r\n東京 1 x\r\n");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"    データの中に ｽﾍﾟｰｽ があれば、削除します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"    データがない場合の仮データは ? *"));
  // Text export remembers nothing in the design.
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(d));
}

}  // namespace
