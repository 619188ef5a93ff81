// CSV import driven through the maintenance menu: the answer and pointer files
// it leaves, byte for byte, and the refusals that leave them alone.
#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Design;
using fixture::Record;

class ImportRun : public E2eTest {
 protected:
  void Install(const Design& d, const std::vector<Record>& records) {
    design = d;
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
  }
  std::vector<Record> Records() {
    return fixture::ReadBack(ReadFile("work/SAMPLE.ANS"), ReadFile("work/SAMPLE.PTR"),
                             static_cast<int>(design.names.size()), design.separator);
  }
  Design design;
};

// Three items, the second chosen for import by the flags an export left.
Design ThreeItems() {
  Design d;
  d.names = {"番号", "値", "メモ"};
  d.rules = {fixture::RuleLine(0), fixture::RuleLine(2), fixture::RuleLine(0)};
  return d;
}

const std::vector<Record> kThree = {{"1", "old", "m1"}, {"2", "old", "m2"}, {"3", "old", "m3"}};

// D:\SAMPLE.CSV, records 1 to 3, the chosen item, yes.
const char kImportAll[] = "35<ENTER><ENTER><ENTER><F10>y<DUMP><ESC><ESC>y";

TEST_F(ImportRun, LineEndsEndMarkQuotesAndBlanks) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> values;
  } cases[] = {
      {"last line without CR LF", "x\r\ny\r\nz", {"x", "y", "z"}},
      {"CR LF and a final 1A", "x\r\ny\r\nz\r\n\x1A", {"x", "y", "z"}},
      {"lines ended by LF alone", "x\ny\nz\n", {"x", "y", "z"}},
      {"quoted comma, doubled quote, two quotes", "\"a,b\"\r\n\"c\"\"d\"\r\n\"\"\r\n", {"a b", "c\"d", ""}},
      {"blanks around unquoted values go, quoted ones stay", "  x  \r\n\" y \"\r\n\tz\r\n", {"x", " y ", "z"}},
      {"a 1A that is not the last line is data", "\x1A\r\nq\r\nr\r\n", {"\x1A", "q", "r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(ThreeItems(), kThree);
    WriteFile("work/SAMPLE.CSV", c.csv);
    TavroRun r = Run(kImportAll);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<Record> got = Records();
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i][0], kThree[i][0]);
      EXPECT_EQ(got[i][1], c.values[i]);
      EXPECT_EQ(got[i][2], kThree[i][2]);
    }
    EXPECT_FALSE(Exists("work/SAMPLE.$$A") || Exists("work/SAMPLE.$$P") || Exists("work/SAMPLE.$$J"));
  }
}

TEST_F(ImportRun, ValuesThatFitAreRewrittenInTheirOldLines) {
  Install(ThreeItems(), kThree);
  WriteFile("work/SAMPLE.CSV", "x\r\nmuch longer\r\n\"a,b\"\r\n");
  const std::string designBefore = ReadFile("work/SAMPLE.DSN");
  TavroRun r = Run(kImportAll);
  EXPECT_EQ(r.exitCode, 0);
  // Records 1 and 3 keep their lines, the cushion taking up the rest; record 2
  // grows past its cushion and moves to the end, its old line marked.
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"),
            "1,x,m1,*******\r\n"
            "\xBA\xDE\xD0\x24" "d,m2,*****\r\n"
            "3,a b,m3,*****\r\n"
            "2,much longer,m2,*****\r\n");
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), fixture::Entry(0) + fixture::Entry(48) + fixture::Entry(32));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), designBefore);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" データファイル保守/管理 ")));
}

TEST_F(ImportRun, ExportThenImportGivesEveryValueBack) {
  Design d;
  d.names = {"番号", "氏名", "値", "備考", "金額"};
  d.separator = ';';
  const std::vector<Record> records = {{"1", "山田 太郎", "12", "a\"b", "1,000"},
                                       {"2", "", "-3.5E2", "\"quoted\"", "1/2"},
                                       {"3", "x ", "12a", ",", "\"\""},
                                       {"4", "ﾃｽﾄ\"", "0", "end\"", "\t"}};
  Install(d, records);
  const std::string ans = ReadFile("work/SAMPLE.ANS"), ptr = ReadFile("work/SAMPLE.PTR");
  // Export every item; import the file straight back, the flags of the export
  // choosing every item again.
  TavroRun r = Run("34<ENTER><ENTER><ENTER><F6><F10>5<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.CSV"),
            "1,\"山田 太郎\",12,\"a\"\"b\",\"1,000\"\r\n"
            "2,\"\",-3.5E2,\"\"\"quoted\"\"\",\"1/2\"\r\n"
            "3,\"x \",\"12a\",\",\",\"\"\"\"\"\"\r\n"
            "4,\"ﾃｽﾄ\"\"\",0,\"end\"\"\",\"\t\"\r\n");
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
}

TEST_F(ImportRun, ARangeBeyondTheLastRecordAddsRecords) {
  Design d;
  d.names = {"番号", "値"};
  d.rules = {fixture::RuleLine(0), fixture::RuleLine(2)};
  std::vector<Record> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({std::to_string(i), "v" + std::to_string(i)});
  Install(d, ten);
  WriteFile("work/SAMPLE.CSV", "n9\r\nn10\r\nn11\r\nn12\r\n");
  TavroRun r = Run("35<ENTER><BS>9<ENTER><BS><BS>12<ENTER><F10>y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  std::vector<Record> got = Records();
  ASSERT_EQ(got.size(), 12u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], ten[i]);
  EXPECT_EQ(got[8], (Record{"9", "n9"}));
  EXPECT_EQ(got[9], (Record{"10", "n10"}));
  EXPECT_EQ(got[10], (Record{"", "n11"}));
  EXPECT_EQ(got[11], (Record{"", "n12"}));
  // New records are appended with the design's cushion.
  const std::string ans = ReadFile("work/SAMPLE.ANS");
  EXPECT_EQ(ans.substr(ans.size() - 24), ",n11,*****\r\n,n12,*****\r\n");
}

TEST_F(ImportRun, TheStructureCheckRefusesAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> rules;
    std::string csv;
    std::string message;
  } cases[] = {
      {"column count varies", {fixture::RuleLine(0), fixture::RuleLine(2), fixture::RuleLine(0)}, "a\r\nb,c\r\nd\r\n",
       U8(u8"CSVﾌｧｲﾙ の構造が正しくありません(項目数不定等)。")},
      {"lines do not match the range", {fixture::RuleLine(0), fixture::RuleLine(2), fixture::RuleLine(0)},
       "a\r\nb\r\n", U8(u8"指定範囲と CSVﾌｧｲﾙ 中の件数(2)が一致しません。")},
      {"columns do not match the items", {fixture::RuleLine(2), fixture::RuleLine(2), fixture::RuleLine(0)},
       "a,b,c\r\nd,e,f\r\ng,h,i\r\n", U8(u8"置換する項目数が一致していません。2-3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d = ThreeItems();
    d.rules = c.rules;
    Install(d, kThree);
    WriteFile("work/SAMPLE.CSV", c.csv);
    const std::string ans = ReadFile("work/SAMPLE.ANS"), ptr = ReadFile("work/SAMPLE.PTR");
    TavroRun r = Run("35<ENTER><ENTER><ENTER><F10>y<DUMP><ENTER><ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.ScreenHas(0, c.message));
    EXPECT_TRUE(r.ScreenHas(0, U8(u8"ファイルチェック中")));
    EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
    EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  }
}

TEST_F(ImportRun, ARangeThatWouldLeaveAGapIsRefused) {
  Install(ThreeItems(), kThree);
  WriteFile("work/SAMPLE.CSV", "a\r\nb\r\n");
  const std::string ans = ReadFile("work/SAMPLE.ANS");
  TavroRun r = Run("35<ENTER><BS>5<ENTER><BS>6<ENTER><DUMP><ENTER><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"開始ＩＤ は 4 以下で指定して下さい。")));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR").size(), 12u);
}

TEST_F(ImportRun, AWildcardOpensTheFileSelector) {
  Install(ThreeItems(), kThree);
  WriteFile("work/NEW.CSV", "p\r\nq\r\nr\r\n");
  TavroRun r = Run("35<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>*.CSV<ENTER><DUMP><ENTER><DUMP><ENTER><ENTER><F10>y"
                   "<ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" ファイル選択 D:\\ ")));
  EXPECT_EQ(RightTrimmed(r.Row(1, 9)), U8(u8"    CSVﾌｧｲﾙ名 = D:\\NEW.CSV"));
  std::vector<Record> got = Records();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], (Record{"3", "r", "m3"}));
}

}  // namespace
