// Main-menu 2 as a user meets it: the definition printout and the data
// printout, checked byte for byte in the file the printer stream goes to, the
// decoded text a person reads on paper, and the ways out that print nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "entry_files.h"
#include "platform/printer_sink.h"

namespace {

// The printer stream of a Shift-JIS text (written as "" literals, which are
// Shift-JIS in this program): double-byte runs in JIS between ESC K and ESC E.
std::string Stream(const std::string& sjis) {
  std::string out;
  bool doubleMode = false;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(sjis[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!lead) {
      if (doubleMode) out += "\x1B\x45";
      doubleMode = false;
      out += static_cast<char>(b);
      continue;
    }
    if (!doubleMode) out += "\x1B\x4B";
    doubleMode = true;
    int t = static_cast<uint8_t>(sjis[++i]), odd = 0;
    if (t < 0x9F) {
      t -= 0x1F;
      if (t > 0x60) --t;
    } else {
      t -= 0x7E;
      odd = 1;
    }
    int l = b >= 0xE0 ? b - 0x40 : b;
    out += static_cast<char>(2 * l - 0xE1 + odd);
    out += static_cast<char>(t);
  }
  if (doubleMode) out += "\x1B\x45";
  return out;
}

const std::string kCheck = "\x1B\x45\x1C\x43";  // PCODE0: the printer check
const std::string kEject = "\x0C";               // PCODE9: the closing string

// Item number, "] ", the name padded with "･" to the name width, a blank.
std::string Label(int item, const std::string& name, int width) {
  std::string n = std::to_string(item);
  std::string label = std::string(4 - n.size(), ' ') + n + "] " + name;
  if (static_cast<int>(name.size()) < width) label += std::string(width - name.size(), '\xA5');
  return label + " ";
}

class PrintingRun : public EntryRun {
 protected:
  void UseSample() {
    CopyFromSource("examples/data", "work");
    CopyFromSource("examples/TAVRO.DEF", "prog/TAVRO.DEF");
  }
  void Settings(const std::string& lines) { WriteFile("prog/TAVSET.INI", lines); }

  // Nine items: a block of eight and a block of one at printer width 80 and
  // data width 7. Names and answers that must be cut: ten letters, four
  // double-byte characters, a letter and double-byte characters.
  void NineItems() {
    std::vector<EntryItem> items;
    for (const char* n : {"Q1", "名前", "ABCDEFGHIJ", "あいうえ", "aかきくけ", "Q6", "Q7", "Q8", "最後"})
      items.push_back({n, RuleLine()});
    Design(items);
    Records({"ABCDEFGHIJ,あいうえ,aかきくけ,1234567,,x,あ,12345678,end,*****\r\n",
             "1,2,3,4,5,6,7,8,9,*****\r\n", "a,b,c,d,e,f,g,h,i,**\r\n"});
  }
  // What the data printout of NineItems prints for records 1 to 3, as bytes
  // before the JIS conversion: two blocks, an empty line after each.
  static std::string NineItemsPrinted() {
    return "          Q1      名前    ABCDEFG あいう  aかきく Q6      Q7      Q8      \r\n"
           "       1] ABCDEF< あいう< aかき_< 1234567         x       あ      123456< \r\n"
           "       2] 1       2       3       4       5       6       7       8       \r\n"
           "       3] a       b       c       d       e       f       g       h       \r\n"
           "\r\n"
           "          最後    \r\n"
           "       1] end     \r\n"
           "       2] 9       \r\n"
           "       3] i       \r\n"
           "\r\n";
  }
};

// The sample design: every item with its type and sound, the restricted items
// with their characters, the one item with a jump.
TEST_F(PrintingRun, DefinitionOfTheSample) {
  UseSample();
  TavroRun r = Run("21y<DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"       D:\\SAMPLE.DSN 定義(項目名等)印刷。Ok ? (y/n) Y"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"       プリンターを準備して適当なキーを押してください"));
  // The window is closed; the print menu stands again.
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"定義(項目名等)")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"1) データ定義印刷 ( 項目名その他 )")));

  const std::vector<std::string> names = {"性別", "年齢", "職業", "居住地域", "利用サービス(複数)", "満足度",
                                          "重視点の順位", "月額利用金額", "利用頻度", "今後の利用", "やめる理由",
                                          "ご意見・ご感想"};
  const std::vector<std::string> allowed = {"12", "0123456789", "123456", "12345678", "12345678",
                                            "12345", "12345", "0123456789", "1234", "123"};
  std::string text = "ファイル名 = D:\\SAMPLE.DSN\r\nタイトル   = サービス利用アンケート（サンプル）\r\n";
  for (int i = 1; i <= 12; ++i) {
    std::string type = i >= 11 ? "ﾛｰﾏ字→漢字 " : std::string(12, ' ');
    std::string sound = i == 1 ? "Sound On " : std::string(9, ' ');
    text += Label(i, names[i - 1], 19) + type + sound + "\r\n";
  }
  text += "\r\n入力制限付き項目  ";
  for (int i = 1; i <= 10; ++i) text += "\r\n  " + Label(i, names[i - 1], 19) + allowed[i - 1];
  text += "\r\n\r\n条件分岐設定項目  \r\n  " + Label(10, names[9], 19) + "12:12";
  EXPECT_EQ(ReadFile("prog/PRINTER.OUT"), kCheck + Stream(text) + kEject);
}

// A design of our own with the input types the sample lacks, and neither
// restrictions nor jumps: "なし" stands beside both headings.
TEST_F(PrintingRun, DefinitionWithoutRestrictionsOrJumps) {
  Design({{"かな", RuleLine('B', 'K')}, {"カナ", RuleLine(' ', 'h')}, {"ABCDEF", RuleLine(' ', 'N')}},
         Layout{7, 25, 5, ',', 1});
  Settings("PRINTER=D:\\PRN.OUT\r\n");
  TavroRun r = Run("21y<ENTER><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  std::string text = "ファイル名 = D:\\SURVEY.DSN\r\nタイトル   = Test survey\r\n"
                     "   1] かな\xA5\xA5\xA5 かな →漢字 Sound On \r\n"
                     "   2] カナ\xA5\xA5\xA5 ﾛｰﾏ字→ｶﾀｶﾅ          \r\n"
                     "   3] ABCDEF\xA5                      \r\n"
                     "\r\n入力制限付き項目  なし\r\n\r\n条件分岐設定項目  なし";
  EXPECT_EQ(ReadFile("work/PRN.OUT"), kCheck + Stream(text) + kEject);
  EXPECT_FALSE(Exists("prog/PRINTER.OUT"));
}

// P = 80, w = 7: eight items a block, 74-column lines. First ID 0 prints from 1;
// a last ID above the count prints to the last record.
TEST_F(PrintingRun, DataInBlocksOfEightItems) {
  NineItems();
  Settings("PRINTER=D:\\PRN.OUT\r\nPWIDTH=80\r\n");
  TavroRun r = Run("22<BS>0<ENTER><BS>9<ENTER><DUMP><ENTER><ENTER><DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"       データを印刷します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"       最初のＩＤ = 0        最後のＩＤ = 9"));
  // The printer width comes from the settings.
  EXPECT_EQ(RightTrimmed(r.Row(1, 15)), U8(u8"       データ 幅  = 7      プリンター幅 = 80"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 17)), U8(u8"       プリンターを準備して適当なキーを押してください"));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8"2) データ印刷")));
  EXPECT_FALSE(r.ScreenHas(2, U8(u8"データを印刷します。")));

  std::string printed = ReadFile("work/PRN.OUT");
  EXPECT_EQ(printed, kCheck + Stream(NineItemsPrinted()) + kEject);
  std::string line = NineItemsPrinted().substr(0, NineItemsPrinted().find("\r\n"));
  EXPECT_EQ(line.size(), 74u);
}

// The same printout through the decoded sink: the text a person reads on the
// paper, Japanese intact, blanks at the ends of lines dropped, the sheet ended
// by a form feed.
TEST_F(PrintingRun, DecodedTextIsWhatThePaperShows) {
  NineItems();
  Settings("PRINTER=text:D:\\PRINT.TXT\r\nPWIDTH=80\r\n");
  ASSERT_EQ(Run("22<ENTER><ENTER><ENTER><ENTER><ENTER><ESC><ESC>y").exitCode, 0);
  EXPECT_EQ(ReadFile("work/PRINT.TXT"), U8(u8"          Q1      名前    ABCDEFG あいう  aかきく Q6      Q7      Q8\n"
                                           u8"       1] ABCDEF< あいう< aかき_< 1234567         x       あ      123456<\n"
                                           u8"       2] 1       2       3       4       5       6       7       8\n"
                                           u8"       3] a       b       c       d       e       f       g       h\n"
                                           u8"\n"
                                           u8"          最後\n"
                                           u8"       1] end\n"
                                           u8"       2] 9\n"
                                           u8"       3] i\n"
                                           u8"\n"
                                           u8"\f"));

  std::remove((work + "/PRINT.TXT").c_str());
  Design({{"かな", RuleLine('B', 'K', "あいう")}, {"カナ", RuleLine(' ', 'h', "", "1:1")}}, Layout{5, 25, 5, ',', 1});
  ASSERT_EQ(Run("21y<ENTER><ESC><ESC>y").exitCode, 0);
  EXPECT_EQ(ReadFile("work/PRINT.TXT"), U8(u8"ファイル名 = D:\\SURVEY.DSN\n"
                                           u8"タイトル   = Test survey\n"
                                           u8"   1] かな･ かな →漢字 Sound On\n"
                                           u8"   2] カナ･ ﾛｰﾏ字→ｶﾀｶﾅ\n"
                                           u8"\n"
                                           u8"入力制限付き項目\n"
                                           u8"     1] かな･ あいう\n"
                                           u8"\n"
                                           u8"条件分岐設定項目\n"
                                           u8"     2] カナ･ 1:1\n"
                                           u8"\f"));
}

// Ways out before the printer check print nothing and lead back to the print
// menu (ESC there, then quitting, ends the run with status 0).
TEST_F(PrintingRun, WaysOutThatPrintNothing) {
  NineItems();
  Settings("PRINTER=D:\\PRN.OUT\r\n");
  const char* scripts[] = {
      "21n",                                         // not "y"
      "21<ESC>",
      "21y<ESC>",                                    // ESC at "prepare the printer"
      "22<ESC>",                                     // ESC in each field
      "22<ENTER><ESC>",
      "22<ENTER><ENTER><ESC>",
      "22<ENTER><ENTER><ENTER><ESC>",
      "22<ENTER><ENTER><ENTER><ENTER><ESC>",         // ESC at "prepare the printer"
      "22<BS>3<ENTER><BS>2<ENTER><ENTER><ENTER>",    // last < first
      "22<BS>5<ENTER><BS>9<ENTER><ENTER><ENTER>",    // the range lies beyond the last record
      "22<ENTER><ENTER><ENTER><BS><BS>0<ENTER>",     // P = 0
  };
  for (const char* keys : scripts) {
    TavroRun r = Run(std::string(keys) + "<DUMP><ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0) << keys;
    EXPECT_TRUE(r.ScreenHas(0, U8(u8"2) データ印刷"))) << keys;
    EXPECT_FALSE(Exists("work/PRN.OUT")) << keys;
  }
}

// A printer too narrow for one item: the blocks could never move on through
// the items. The user is told the width that is needed; nothing is printed.
TEST_F(PrintingRun, PrinterTooNarrowForOneItem) {
  NineItems();
  Settings("PRINTER=D:\\PRN.OUT\r\n");
  TavroRun r = Run("22<ENTER><ENTER><ENTER><BS><BS>18<ENTER><DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"プリンター幅は 19 以上にしてください。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"2) データ印刷")));
  EXPECT_FALSE(Exists("work/PRN.OUT"));

  // Width 19 takes exactly one item a block; a data width of 0 counts as 1.
  ASSERT_EQ(Run("22<BS>3<ENTER><ENTER><BS>0<ENTER><BS><BS>13<ENTER><ENTER><ESC><ESC>y").exitCode, 0);
  // Headers: each name cut to one byte; a name that begins with a double-byte
  // character leaves none.
  const char* heads[] = {"Q", "", "A", "", "a", "Q", "Q", "Q", ""};
  const char* values[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  std::string text;
  for (int i = 0; i < 9; ++i)
    text += std::string(10, ' ') + (std::string(heads[i]) + "  ").substr(0, 2) + "\r\n       3] " + values[i] + " \r\n\r\n";
  EXPECT_EQ(ReadFile("work/PRN.OUT"), kCheck + Stream(text) + kEject);
}

// A record that cannot be read ends the printout with message 14, after the
// closing string.
TEST_F(PrintingRun, RecordThatCannotBeRead) {
  NineItems();
  Settings("PRINTER=D:\\PRN.OUT\r\nPWIDTH=80\r\n");
  std::vector<int32_t> p = Pointers();
  WriteFile("work/SURVEY.PTR", PointerBytes({p[0], p[0] + 3, p[2]}));
  TavroRun r = Run("22<ENTER><ENTER><ENTER><ENTER><ENTER><DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\SURVEY.PTR と D:\\SURVEY.ANS の関係が変です。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"2) データ印刷")));
  std::string all = NineItemsPrinted();
  size_t secondLine = all.find("       2]");
  EXPECT_EQ(ReadFile("work/PRN.OUT"), kCheck + Stream(all.substr(0, secondLine)) + kEject);
}

// ESC while the printer takes nothing (a device whose reader has stopped): the
// wait for the printer gives the printout up at once, nothing more of it is
// sent, and tavro goes on. A key script cannot press ESC between two records
// (its keys arrive only while tavro waits for one); that case, where the
// closing string is still sent, is run in the print tests.
TEST_F(PrintingRun, EscWhileThePrinterIsBusy) {
  Design({{"Q1", RuleLine()}});
  std::vector<std::string> lines;
  for (int i = 1; i <= 1000; ++i) lines.push_back(std::to_string(i) + ",*****\r\n");
  Records(lines);
  std::string fifo = work + "/PRN.DEV";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened by us and never read during the run: the device's buffer fills.
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Settings("PRINTER=D:\\PRN.DEV\r\n");
  TavroRun r = Run("22<ENTER><ENTER><BS>99<ENTER><BS><BS>999<ENTER><ENTER><ESC><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"2) データ印刷")));
  EXPECT_FALSE(r.ScreenHas(0, U8(u8"印刷中です。")));
  std::string got;
  char buf[4096];
  for (ssize_t k; (k = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(k));
  close(fd);
  std::string full = kCheck + std::string(10, ' ') + "Q1" + std::string(98, ' ') + "\r\n";
  for (int i = 1; i <= 1000; ++i) {
    std::string id = std::to_string(i);
    full += std::string(8 - id.size(), ' ') + id + "] " + id + std::string(100 - id.size(), ' ') + "\r\n";
  }
  ASSERT_GT(got.size(), 1000u);
  EXPECT_LT(got.size(), full.size());
  EXPECT_EQ(got, full.substr(0, got.size()));
}

}  // namespace

namespace {

// A data printout longer than a sheet, to PDF: every sheet begins with the
// column heading of its block, so that no sheet is a page of bare numbers.
TEST_F(PrintingRun, EverySheetOfAPdfHasItsColumnHeading) {
  if (!PdfSinkAvailable()) GTEST_SKIP() << "built without cairo";
  if (system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils are not installed";
  UseSample();  // 300 records of 12 items: two blocks at printer width 80
  Settings("PRINTER=pdf:D:\\PRINT.PDF\r\nPWIDTH=80\r\n");
  TavroRun r = Run("22<ENTER><ENTER><ENTER><ENTER><ENTER><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  std::string cmd = "pdftotext -layout '" + work + "/PRINT.PDF' '" + work + "/PRINT.TXT'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string text = ReadFile("work/PRINT.TXT");
  int sheets = 0, headed = 0;
  for (size_t start = 0; start < text.size();) {
    size_t ff = text.find('\f', start);
    if (ff == std::string::npos) ff = text.size();
    std::string sheet = text.substr(start, ff - start);
    start = ff + 1;
    size_t first = sheet.find_first_not_of(" \n");
    if (first == std::string::npos) continue;
    ++sheets;
    std::string line = sheet.substr(first, sheet.find('\n', first) - first);
    // A heading is names; a record line is its number and "]".
    if (line.find(']') == std::string::npos) ++headed;
    else ADD_FAILURE() << "sheet " << sheets << " begins with " << line;
  }
  EXPECT_GE(sheets, 6);
  EXPECT_EQ(headed, sheets);
  EXPECT_NE(text.find("300]"), std::string::npos);
}

}  // namespace
