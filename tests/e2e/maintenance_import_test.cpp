// CSV import driven through the maintenance menu: the answer and pointer files
// it leaves, byte for byte, and the refusals that leave them alone; files as
// today's spreadsheets save them, also for the conversion into an answer file
// (option 4).
#include <cstdlib>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Design;
using fixture::Record;

// Installs a file set, lets a test import into it and reads the records back. Install keeps the
// design because Records needs its item count and separator; a test that sets up its files in
// another way leaves design empty and has to compare the raw files instead.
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
    // Reading goes through the pointers, so records come in ID order wherever their lines now
    // stand in the answer file.
    return fixture::ReadBack(ReadFile("work/SAMPLE.ANS"), ReadFile("work/SAMPLE.PTR"),
                             static_cast<int>(design.names.size()), design.separator);
  }
  Design design;
};

// Three items, the second chosen for import by the flags an export left.
Design ThreeItems() {
  Design d;
  d.names = {"番号", "値", "メモ"};
  // The flag 2 on the second rule line has the item already chosen when the list opens, so a
  // script can accept the list with <F10> at once.
  d.rules = {fixture::RuleLine(0), fixture::RuleLine(2), fixture::RuleLine(0)};
  return d;
}

// The middle value is the one the imports replace; the values around it differ from record to
// record, so a mix-up of records or items would show.
const std::vector<Record> kThree = {{"1", "old", "m1"}, {"2", "old", "m2"}, {"3", "old", "m3"}};

// D:\SAMPLE.CSV, records 1 to 3, the chosen item, yes.
const char kImportAll[] = "35<ENTER><ENTER><ENTER><F10>y<DUMP><ESC><ESC>y";

// The UTF-8 byte order mark. It is put in front of U8 text, which is UTF-8, while plain literals
// with Japanese text are Shift-JIS here, like the answer files.
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(ImportRun, LineEndsEndMarkQuotesAndBlanks) {
  // Each case is a one-column file and the three values it must leave in the second item of
  // records 1 to 3, in order.
  struct Case {
    const char* what;
    std::string csv;
    // The expected values are those of the answer file, not of the CSV cell. A comma separates
    // values there, so "a,b" comes back as "a b"; a line break inside a cell also turns into one
    // blank, CR LF counting as one break. In the header case four rows meet three records, and the
    // row holding the item's own name is passed over.
    std::vector<std::string> values;
  } cases[] = {
      {"last line without CR LF", "x\r\ny\r\nz", {"x", "y", "z"}},
      {"CR LF and a final 1A", "x\r\ny\r\nz\r\n\x1A", {"x", "y", "z"}},
      {"lines ended by LF alone", "x\ny\nz\n", {"x", "y", "z"}},
      {"quoted comma, doubled quote, two quotes", "\"a,b\"\r\n\"c\"\"d\"\r\n\"\"\r\n", {"a b", "c\"d", ""}},
      {"blanks around unquoted values go, quoted ones stay", "  x  \r\n\" y \"\r\n\tz\r\n", {"x", " y ", "z"}},
      {"a 1A that is not the last line is data", "\x1A\r\nq\r\nr\r\n", {"\x1A", "q", "r"}},
      // As today's spreadsheets save CSV files ("CSV UTF-8", with or without the
      // byte order mark, line breaks inside cells, a header row, an empty line
      // at the end).
      {"UTF-8 with the mark, CR LF", kBom + U8(u8"東京\r\nｶﾅ①\r\n\"〜\"\r\n"), {"東京", "ｶﾅ①", "\x81\x60"}},
      {"UTF-8 without the mark, LF", U8(u8"大阪\n京都\n神戸\n"), {"大阪", "京都", "神戸"}},
      {"lines ended by CR alone", kBom + "x\ry\rz\r", {"x", "y", "z"}},
      {"line breaks inside cells", kBom + U8(u8"\"一\r\n二\"\r\n\"c\nd\"\r\ne\r\n"), {"一 二", "c d", "e"}},
      {"an empty line at the end", kBom + "x\r\ny\r\nz\r\n\r\n", {"x", "y", "z"}},
      {"the header row of the export", kBom + U8(u8"\"値\"\r\nx\r\n\"y,1\"\r\nz\r\n"), {"x", "y 1", "z"}},
      {"a Shift-JIS file as it always was", "東京\r\n大阪\r\n京都\r\n", {"東京", "大阪", "京都"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The set is installed anew for each case, since the import before it has changed the answers.
    Install(ThreeItems(), kThree);
    WriteFile("work/SAMPLE.CSV", c.csv);
    TavroRun r = Run(kImportAll);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<Record> got = Records();
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      // The first and third items are not chosen, so they have to keep their old values whatever
      // the file holds.
      EXPECT_EQ(got[i][0], kThree[i][0]);
      EXPECT_EQ(got[i][1], c.values[i]);
      EXPECT_EQ(got[i][2], kThree[i][2]);
    }
    EXPECT_FALSE(Exists("work/SAMPLE.$$A") || Exists("work/SAMPLE.$$P") || Exists("work/SAMPLE.$$J"));
  }
}

TEST_F(ImportRun, ValuesThatFitAreRewrittenInTheirOldLines) {
  Install(ThreeItems(), kThree);
  // One value shorter than "old", one longer than the old value and the cushion of 5 together, and
  // one of the same length after its comma has become a blank.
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
  // Each old line is 16 bytes with its CR LF, so the lines started at 0, 16 and 32. Record 1 keeps
  // 16 bytes by growing its cushion from 5 to 7, record 3 stays at 32, and record 2 now starts at
  // 48, where the old file ended.
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), fixture::Entry(0) + fixture::Entry(48) + fixture::Entry(32));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), designBefore);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" データファイル保守/管理 ")));
}

TEST_F(ImportRun, ExportThenImportGivesEveryValueBack) {
  Design d;
  d.names = {"番号", "氏名", "値", "備考", "金額"};
  // With ";" between the values, commas inside them need no replacing; with a comma as separator,
  // "1,000" could not come back unchanged.
  d.separator = ';';
  // The values cover what quoting can spoil: quotes at the start, inside and at the end, a
  // trailing blank, a comma, a tab, an empty value, and text that nearly looks like a number.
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
  // Unchanged values fit their old lines exactly, so even the cushions and offsets must be the
  // same as before.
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
  // The proposed start 1 is wiped with one <BS> and the proposed end 10 with two. The range 9 to
  // 12 then covers the last two records and two IDs that do not exist yet.
  TavroRun r = Run("35<ENTER><BS>9<ENTER><BS><BS>12<ENTER><F10>y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  std::vector<Record> got = Records();
  ASSERT_EQ(got.size(), 12u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], ten[i]);
  EXPECT_EQ(got[8], (Record{"9", "n9"}));
  EXPECT_EQ(got[9], (Record{"10", "n10"}));
  // The file brings no value for the first item, so in an added record it stays empty, while
  // records 9 and 10 above keep theirs.
  EXPECT_EQ(got[10], (Record{"", "n11"}));
  EXPECT_EQ(got[11], (Record{"", "n12"}));
  // New records are appended with the design's cushion.
  const std::string ans = ReadFile("work/SAMPLE.ANS");
  // Each new line is 12 bytes: an empty value, the separator, three characters, the separator, the
  // cushion of 5 and CR LF. The last 24 bytes are therefore the two added records.
  EXPECT_EQ(ans.substr(ans.size() - 24), ",n11,*****\r\n,n12,*****\r\n");
}

TEST_F(ImportRun, TheStructureCheckRefusesAndChangesNothing) {
  struct Case {
    const char* what;
    // The rules belong to the case because the last one needs two chosen items against three
    // columns, which its message reports as 2-3.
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
    // The check comes after the range, the items and the final y have been accepted; the <ENTER>
    // behind the dump is for the message.
    TavroRun r = Run("35<ENTER><ENTER><ENTER><F10>y<DUMP><ENTER><ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.ScreenHas(0, c.message));
    EXPECT_TRUE(r.ScreenHas(0, U8(u8"ファイルチェック中")));
    // A refusal must come before the first write, so both files are compared byte for byte and not
    // just by their records.
    EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
    EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  }
}

TEST_F(ImportRun, ARangeThatWouldLeaveAGapIsRefused) {
  Install(ThreeItems(), kThree);
  WriteFile("work/SAMPLE.CSV", "a\r\nb\r\n");
  const std::string ans = ReadFile("work/SAMPLE.ANS");
  // With three records the next free ID is 4. Importing 5 to 6 would leave record 4 without a
  // line, so the start is refused although the file has the two rows the range asks for.
  TavroRun r = Run("35<ENTER><BS>5<ENTER><BS>6<ENTER><DUMP><ENTER><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"開始ＩＤ は 4 以下で指定して下さい。")));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  // Three pointer entries of 4 bytes: no record was added.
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
  // The last row reached the last record, so the file was read from the selected name through to
  // its end.
  EXPECT_EQ(got[2], (Record{"3", "r", "m3"}));
}

// The import of a file that is refused: the message box, then a key for it.
const char kImportRefused[] = "35<ENTER><ENTER><ENTER><F10>y<DUMP><ESC><ESC><ESC>y";

TEST_F(ImportRun, ARefusedFileNamesTheLineAndChangesNothing) {
  // The first line of the message says what kind of refusal it is, the second where it happened.
  // Lines are counted from 1 as they stand in the file, with CR alone counting as a line end too.
  // A row that runs over several lines is named by the line it begins on, and an unclosed quote by
  // the line it opens on; that quote swallows the rest of the file, leaving 2 rows for 3 records.
  struct Case {
    const char* what;
    std::string csv;
    const char8_t* first;    // the message box's lines
    const char8_t* second;
  } cases[] = {
      {"a character Shift-JIS lacks", U8(u8"x\r\ny😀\r\nz\r\n"), u8"CSVﾌｧｲﾙ の文字を Shift-JIS にできません。",
       u8"2 行目に Shift-JIS にない文字 (U+1F600) があります。"},
      {"bytes that are no UTF-8 after the mark", kBom + "x\ry\r\x82\xA0\r", u8"CSVﾌｧｲﾙ の文字を Shift-JIS にできません。",
       u8"3 行目が UTF-8 になっていません (0x82)。"},
      {"a row of another column count", "x\r\n\"y\r\nz\",q\r\nw\r\n", u8"CSVﾌｧｲﾙ の構造が正しくありません(項目数不定等)。",
       u8"2 行目の項目数が 2 です (1 行目は 1)。"},
      {"a quote never closed", "x\r\n\"y\r\nz\r\n", u8"指定範囲と CSVﾌｧｲﾙ 中の件数(2)が一致しません。",
       u8"2 行目の引用符 (\") が閉じていません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(ThreeItems(), kThree);
    WriteFile("work/SAMPLE.CSV", c.csv);
    const std::string ans = ReadFile("work/SAMPLE.ANS"), ptr = ReadFile("work/SAMPLE.PTR");
    TavroRun r = Run(kImportRefused);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_GE(r.screens.size(), 1u);
    // When the text is not found, the screen row is printed, so a failure shows what the program
    // said instead.
    EXPECT_TRUE(r.ScreenHas(0, U8(c.first))) << RightTrimmed(r.Row(0, 21));
    EXPECT_TRUE(r.ScreenHas(0, U8(c.second))) << RightTrimmed(r.Row(0, 22));
    EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
    EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  }
}

// Every item of the sample chosen in the import's list (F1 on each line).
std::string ChooseAllTwelve() {
  // No <DOWN> is needed between the keys, as each <F1> also moves on to the next item.
  std::string keys;
  for (int i = 0; i < 12; ++i) keys += "<F1>";
  return keys;
}

TEST_F(ImportRun, RoundTripsLeaveTheAnswerFilesByteForByte) {
  // The design member stays empty here, so Records cannot be used; the files themselves are
  // compared.
  InstallSample();
  const std::string ans = ReadFile("work/SAMPLE.ANS"), ptr = ReadFile("work/SAMPLE.PTR");
  // Maintenance 7: CSV UTF-8 of every item and record; then 5: the file back.
  TavroRun out = Run("37<ENTER><ENTER><ENTER><ENTER><F6><F10>5<ENTER><ENTER><ENTER>" + ChooseAllTwelve() +
                     "<F10>y<ESC><ESC>y");
  EXPECT_EQ(out.exitCode, 0);
  const std::string csv = ReadFile("work/SAMPLE.CSV");
  ASSERT_EQ(csv.substr(0, 3), kBom);
  // The first line behind the three bytes of the mark is the header row with all item names in
  // quotes. The answer files can come back unchanged only if the import does not take that row for
  // record 1.
  EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3), U8(u8"\"性別\",\"年齢\",\"職業\",\"居住地域\",\"利用サービス(複数)\","
                                                     u8"\"満足度\",\"重視点の順位\",\"月額利用金額\",\"利用頻度\","
                                                     u8"\"今後の利用\",\"やめる理由\",\"ご意見・ご感想\""));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);

  // The Shift-JIS export (maintenance 4) made UTF-8 by iconv, and back.
  TavroRun sjis = Run("34<ENTER>y<ENTER><ENTER><F6><F10><ESC><ESC>y");
  // The y in this script answers the overwrite question, because the export before it has already
  // written SAMPLE.CSV.
  EXPECT_EQ(sjis.exitCode, 0);
  // The output goes to a second file, since a redirection onto SAMPLE.CSV would empty it before
  // iconv reads it. The result has no byte order mark, so the import has to recognise UTF-8 by the
  // content.
  ASSERT_EQ(std::system(("iconv -f CP932 -t UTF-8 " + work + "/SAMPLE.CSV > " + work + "/U.CSV").c_str()), 0);
  const std::string utf8 = ReadFile("work/U.CSV");
  // Equal files would mean that nothing was converted, and the import below would then only repeat
  // the Shift-JIS case.
  ASSERT_NE(utf8, ReadFile("work/SAMPLE.CSV"));
  // The import proposes D:\SAMPLE.CSV, the file of the last export.
  TavroRun in = Run("35<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>U.CSV<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y");
  // No <F1> keys were needed this time: the flags left by the Shift-JIS export had every item
  // chosen.
  EXPECT_EQ(in.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
}

TEST_F(ImportRun, ConversionIntoAnAnswerFileTakesUtf8) {
  InstallSample();
  // A spreadsheet's save of two records under the header row of the export.
  WriteFile("work/IN.CSV", kBom + U8(u8"\"性別\",\"年齢\",\"職業\",\"居住地域\",\"利用サービス(複数)\",\"満足度\","
                                     u8"\"重視点の順位\",\"月額利用金額\",\"利用頻度\",\"今後の利用\",\"やめる理由\","
                                     u8"\"ご意見・ご感想\"\r\n"
                                     u8"1,20,3,2,12,5,123,1000,1,1,,\"とても\r\n良い\"\r\n"
                                     u8"2,30,,,,,,,,,,\r\n\r\n"));
  TavroRun r = Run("O4IN.CSV<ENTER>OUT<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  // The header row, the quotes and the empty last line are gone, the line break inside the cell is
  // a blank, and empty cells keep their separators. These lines carry no cushion, unlike those of
  // the installed sets.
  EXPECT_EQ(ReadFile("work/OUT.ANS"), "1,20,3,2,12,5,123,1000,1,1,,とても 良い\r\n2,30,,,,,,,,,,\r\n");

  // A character Shift-JIS lacks leaves no answer file.
  WriteFile("work/BAD.CSV", U8(u8"a\r\nb,ｶ😀\r\n"));
  // The script has one <ESC> more than the good conversion, for the message box.
  TavroRun bad = Run("O4BAD.CSV<ENTER>BAD<ENTER><DUMP><ESC><ESC><ESC>y");
  EXPECT_EQ(bad.exitCode, 0);
  // The first row could be converted, yet not even a partial answer file may remain.
  EXPECT_FALSE(Exists("work/BAD.ANS"));
  ASSERT_GE(bad.screens.size(), 1u);
  EXPECT_TRUE(bad.ScreenHas(0, U8(u8"2 行目に Shift-JIS にない文字 (U+1F600) があります。")));
}

}  // namespace
