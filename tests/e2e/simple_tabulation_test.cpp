// Simple tabulation driven through its dialogue: the result files byte for byte,
// the printer stream, and the ways a run ends without output.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e_support.h"
#include "platform/sjis.h"

namespace {

using Record = std::vector<std::string>;

// Items of the small survey: the names and values are Shift-JIS ("" literals).
const std::vector<std::string> kNames = {"名前", "性別", "住所", "年齢"};
const std::vector<Record> kRecords = {
    {"A", "13", "x", "20"},
    {"B", "3", "y", "30"},
    {"C", "", "z", ""},
    {"D", "7", "w", "x"},
};

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// What PrintText sends for one text: double-byte runs as JIS between PCODE1 and
// PCODE2, and PCODE2 again before the text ends.
std::string PrinterBytes(const std::string& text) {
  std::string out;
  bool kanji = false;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (sjis::IsLead(b) && i + 1 < text.size()) {
      if (!kanji) out += "\x1B\x4B";
      kanji = true;
      uint16_t jis = sjis::ToJis(b, static_cast<uint8_t>(text[++i]));
      out += static_cast<char>(jis >> 8);
      out += static_cast<char>(jis & 0xFF);
    } else {
      if (kanji) out += "\x1B\x45";
      kanji = false;
      out += static_cast<char>(b);
    }
  }
  if (kanji) out += "\x1B\x45";
  return out;
}

struct Choice {
  std::string method = "1";   // the method key and what its parameter needs
  std::string start = "1";
  std::string end;            // "" keeps the record count
  std::string target = "3";
  std::string path;           // "" keeps the offered path
  std::string items = "<DOWN><F1>";
};

class SimpleTabulationRun : public E2eTest {
 protected:
  // Writes work/TEST.DSN, .ANS, .PTR and prog/TAVRO.DEF naming TEST.DSN the target.
  void WriteSurvey(const std::vector<std::string>& names, const std::vector<Record>& records,
                   const std::string& separator = ",") {
    std::vector<std::string> dsn{"テスト調査", std::to_string(names.size())};
    size_t width = 0;
    for (const std::string& n : names) {
      dsn.push_back(n);
      width = std::max(width, n.size() + 1);
    }
    for (size_t i = 0; i < names.size(); ++i) dsn.push_back(std::string("\x01 \x02N\x06\x07\x08\x09"));
    for (const std::string& l : {std::to_string(width), std::string("25"), std::string("5"), separator, std::string(), std::string()})
      dsn.push_back(l);
    WriteFile("work/TEST.DSN", Crlf(dsn));
    std::string ans, ptr;
    for (const Record& r : records) {
      ptr += Le32(static_cast<uint32_t>(ans.size()));
      for (const std::string& v : r) ans += v + separator;
      ans += "*****\r\n";
    }
    WriteFile("work/TEST.ANS", ans);
    WriteFile("work/TEST.PTR", ptr);
    WriteFile("prog/TAVRO.DEF", Crlf({"D:\\", "D:\\TEST.DSN", "5", "", "1", ","}));
  }

  // The key script of one run: main-menu S, the five questions, and quitting after.
  static std::string Script(const Choice& c, const std::string& after = "<ESC>y") {
    std::string k = "S" + c.method;
    k += "<BS>" + c.start + "<ENTER>";
    k += c.end.empty() ? "<ENTER>" : RepeatKey("<BS>", 10) + c.end + "<ENTER>";
    k += c.target;
    if (c.target != "1") {
      if (!c.path.empty()) k += RepeatKey("<BS>", 30) + c.path;
      k += "<ENTER>";
    }
    k += c.items + "<F10><ENTER>";
    return k + after;
  }
  static std::string RepeatKey(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
  }

  std::string Result(const char* name) { return ReadFile(std::string("work/") + name); }
};

// The two examples: item 2 by one-character decomposition to both file targets,
// item 4 by sum and mean to the text file and to the printer.
TEST_F(SimpleTabulationRun, ExamplesAreWrittenByteForByte) {
  WriteSurvey(kNames, kRecords);
  Choice split;
  split.end = "3";
  TavroRun r = Run(Script(split));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Result("RESULT.TXT"), Crlf({"単純集計：１字分解 / ID = 1-3", "項目 2)性別", "空のデータ数 1", "ﾃﾞｰﾀ   ｶｳﾝﾄ",
                                         "1      1", "3      2", "", ""}));
  split.target = "2";
  Run(Script(split));
  EXPECT_EQ(Result("RESULT.CSV"),
            Crlf({"\"単純集計：１字分解 / ID = 1-3\"", "\"項目 2)性別\"", "\"空のデータ数\",1", "\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\"",
                  "\"1\",1", "\"3\",2", "", ""}));

  const std::vector<std::string> meanLines = {
      "単純集計：数値処理 / ID = 1-4", "項目 4)年齢",      "有効データ数   2", "  最 大 値     30",
      "  最 小 値     20",             "  合    計     50", "  平    均     25", "  分    散     50",
      "  標準偏差     7.071068"};
  Choice mean;
  mean.method = "51";
  mean.items = "<DOWN><DOWN><DOWN><F1>";
  Run(Script(mean));
  std::vector<std::string> withGap = meanLines;
  withGap.insert(withGap.end(), {"", ""});
  EXPECT_EQ(Result("RESULT.TXT"), Crlf(withGap));

  mean.target = "1";
  Run(Script(mean));
  std::string printed = "\x1B\x45\x1C\x43";  // the printer check's PCODE0
  for (const std::string& l : meanLines) printed += PrinterBytes(l + "\r\n");
  printed += "\x0C";
  EXPECT_EQ(ReadFile("prog/PRINTER.OUT"), printed);

  // Printer and text file together: the same lines on both channels.
  std::remove((prog + "/PRINTER.OUT").c_str());
  split.target = "5";
  Run(Script(split));
  const std::vector<std::string> splitLines = {"単純集計：１字分解 / ID = 1-3", "項目 2)性別", "空のデータ数 1",
                                               "ﾃﾞｰﾀ   ｶｳﾝﾄ", "1      1", "3      2"};
  std::vector<std::string> fileLines = splitLines;
  fileLines.insert(fileLines.end(), {"", ""});
  EXPECT_EQ(Result("RESULT.TXT"), Crlf(fileLines));
  printed = "\x1B\x45\x1C\x43";
  for (const std::string& l : splitLines) printed += PrinterBytes(l + "\r\n");
  EXPECT_EQ(ReadFile("prog/PRINTER.OUT"), printed + "\x0C");
}

// Ranking and raw values through the whole frame: 312 and 321; raw values keep
// their blanks, and a label with a quote reads back from the CSV file.
TEST_F(SimpleTabulationRun, RankAndRawBlocks) {
  // "|" between the items, so that a value may hold a comma.
  WriteSurvey({"順位", "自由"}, {{"312", "A"}, {"321", "A "}, {"", "a\"b,c"}, {"31", "A"}}, "|");
  Choice rank;
  rank.method = "2";
  rank.items = "<F1>";
  Run(Script(rank));
  EXPECT_EQ(Result("RESULT.TXT"),
            Crlf({"単純集計：１字順位 / ID = 1-4", "項目 1)順位", "空のデータ数   1", "ﾃﾞｰﾀ ｶｳﾝﾄ", "3*   1", "3**  2",
                  "*1   1", "*1*  1", "*2*  1", "**1  1", "**2  1", "", ""}));
  Choice raw;
  raw.method = "3";
  raw.target = "2";
  raw.items = "<DOWN><F1>";
  Run(Script(raw));
  EXPECT_EQ(Result("RESULT.CSV"), Crlf({"\"単純集計：無加工   / ID = 1-4\"", "\"項目 2)自由\"", "\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\"",
                                         "\"A\",2", "\"A\",1", "\"a\"\"b,c\",1", "", ""}));
  raw.target = "3";
  Run(Script(raw));
  EXPECT_EQ(Result("RESULT.TXT"), Crlf({"単純集計：無加工   / ID = 1-4", "項目 2)自由", "ﾃﾞｰﾀ  ｶｳﾝﾄ", "A     2",
                                         "A     1", "a\"b,c 1", "", ""}));
}

// Classes of width 10 from 0, with the empty and invalid values counted apart
// and the classes between the first and the last listed even when empty; then
// classes of width 0.1, whose bounds are the numbers their labels show.
TEST_F(SimpleTabulationRun, ClassBlock) {
  WriteSurvey({"値"}, {{"0"}, {"9.99"}, {"10"}, {"35"}, {"-0.5"}, {""}, {"x"}, {" 12"}, {"12 "}});
  Choice c;
  c.method = "410/abc<ENTER>";
  c.items = "<F1>";
  Run(Script(c));
  EXPECT_EQ(Result("RESULT.TXT"),
            Crlf({"単純集計：階級処理 / ID = 1-9", "項目 1)値", "空のデータ数   1", "無効データ数   2",
                  "ﾃﾞｰﾀ           ｶｳﾝﾄ", "0 未満         1", "0～            2", "10～           2",
                  "20～           0", "30～           1", "", ""}));

  // Width 0.1: every value opens the class its label names (0.3 is not counted
  // under 0.2～, nor 0.7 under 0.6～), and values just below a bound stay in the
  // class before.
  WriteSurvey({"値"}, {{"0.1"}, {"0.2"}, {"0.3"}, {"0.3"}, {"0.699"}, {"0.7"}, {"4.9"}, {"4.999"}, {"5"}});
  c.method = "40.1<ENTER>";
  Run(Script(c));
  std::map<int, int> counts = {{1, 1}, {2, 1}, {3, 2}, {6, 1}, {7, 1}, {49, 2}};   // by tenths
  std::vector<std::string> lines = {"単純集計：階級処理 / ID = 1-9", "項目 1)値", "ﾃﾞｰﾀ           ｶｳﾝﾄ"};
  for (int i = 1; i <= 49; ++i) {
    std::string label = std::to_string(i / 10) + (i % 10 ? "." + std::to_string(i % 10) : "") + "～";
    lines.push_back(label + std::string(15 - label.size(), ' ') + std::to_string(counts[i]));
  }
  lines.insert(lines.end(), {"5 以上         1", "", ""});
  EXPECT_EQ(Result("RESULT.TXT"), Crlf(lines));
}

// Class texts that give no usable width end the run before anything is asked or
// written; the range clamps show in the block's title.
TEST_F(SimpleTabulationRun, UnusableClassTextsAndRangeClamps) {
  WriteSurvey(kNames, kRecords);
  for (const char* text : {"abc", "/5", "0/5", "10 /5", "0"}) {
    TavroRun r = Run("S4" + std::string(text) + "<ENTER><DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_FALSE(Exists("work/RESULT.TXT")) << text;
    // Told for a second, then the main menu.
    EXPECT_EQ(r.ScreensWith(U8(u8"階級の刻みが正しくありません。")), 1) << text;
    ASSERT_GE(r.screens.size(), 2u) << text;
    EXPECT_TRUE(r.ScreenHas(r.screens.size() - 2, U8(u8" メインメニュー "))) << text;
  }
  struct Case { const char* start; const char* end; const char* title; } cases[] = {
      {"0", "99", "1-4"}, {"9", "", "4-4"}, {"x", "2", "1-2"}, {"3", "1", "3-3"}, {"2", "x", "2-2"}, {"-5", "$3", "1-3"},
      // Beyond 32 bits: held at the end of the range, never read as another number.
      {"1", "4294967297", "1-4"}, {"4294967297", "", "4-4"}, {"-4294967297", "2", "1-2"},
  };
  for (const Case& c : cases) {
    Choice choice;
    choice.start = c.start;
    choice.end = c.end;
    if (choice.end.empty()) choice.end = "<BS>";  // an empty end text
    Run(Script(choice));
    std::string txt = Result("RESULT.TXT");
    EXPECT_EQ(txt.substr(0, txt.find("\r\n")), std::string("単純集計：１字分解 / ID = ") + c.title) << c.start << " " << c.end;
  }
}

// A result file that cannot be created, a record that cannot be read, ESC at the
// confirmation: nothing is tabulated, and the files of the survey stay as they were.
TEST_F(SimpleTabulationRun, RunsThatWriteNothing) {
  WriteSurvey(kNames, kRecords);
  std::string ans = ReadFile("work/TEST.ANS");
  Choice c;
  c.path = "D:\\NODIR\\R.TXT";
  TavroRun r = Run(Script(c, "<DUMP><ESC>y"));
  EXPECT_FALSE(Exists("work/NODIR"));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー ")));

  // The survey's own files are never taken for the result, nor the program's.
  c.path = "D:\\TEST.ANS";
  Run(Script(c));
  EXPECT_EQ(ReadFile("work/TEST.ANS"), ans);
  const std::string def = ReadFile("prog/TAVRO.DEF");
  WriteFile("prog/TAVSET.INI", "; settings\r\n");
  for (const char* own : {"P:\\TAVRO.DEF", "P:\\TAVSET.INI", "P:\\TAVRO"}) {
    c.path = own;
    r = Run(Script(c, "<DUMP><ESC>y"), {}, {{"TAVRO_DRIVES", "P=" + prog}, {"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_EQ(r.ScreensWith(U8(u8"結果記録用ファイルを作成できません。")), 1) << own;
  }
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), def);
  EXPECT_EQ(ReadFile("prog/TAVSET.INI"), "; settings\r\n");
  EXPECT_TRUE(Exists("prog/tavro"));
  EXPECT_FALSE(Exists("prog/TAVRO.$$R"));

  // Record 2's pointer leads into the middle of record 1's line.
  std::string ptr = ReadFile("work/TEST.PTR");
  WriteFile("work/TEST.PTR", ptr.substr(0, 4) + Le32(3) + ptr.substr(8));
  c.path.clear();
  r = Run(Script(c, "<DUMP><ENTER><ESC>y"));
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\TEST.PTR と D:\\TEST.ANS の関係が変です。")));
  EXPECT_EQ(Result("RESULT.TXT"), "");

  WriteFile("work/TEST.PTR", ptr);
  std::remove((work + "/RESULT.TXT").c_str());
  std::string keys = Script(c);
  keys.replace(keys.find("<F10><ENTER>"), 12, "<F10><ESC>");
  Run(keys);
  EXPECT_FALSE(Exists("work/RESULT.TXT"));
}

// Without records the run says so at once, before a single question.
TEST_F(SimpleTabulationRun, AnEmptyDataSetIsSaidBeforeTheDialogue) {
  WriteSurvey(kNames, {});
  TavroRun r = Run("S<DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"データファイルが空っぽです。")));
  EXPECT_FALSE(r.ScreenHas(0, U8(u8"集計方法")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
  EXPECT_FALSE(Exists("work/RESULT.TXT"));
}

// Item lists too long for the rows below "集計項目" end with " & more"; ESC in
// the item window ends the run.
TEST_F(SimpleTabulationRun, LongItemListEndsWithMore) {
  std::vector<std::string> names;
  Record values;
  for (int i = 1; i <= 200; ++i) {
    names.push_back("Q" + std::to_string(i));
    values.push_back(std::to_string(i % 7));
  }
  WriteSurvey(names, {values});
  Choice c;
  c.items = "<F6>";
  std::string keys = Script(c, "");
  keys.replace(keys.find("<F10><ENTER>"), 12, "<F10><DUMP><ESC><ESC>y");
  TavroRun r = Run(keys);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(r.Row(0, 13).rfind(U8(u8"      集計項目 1,2,3,4,5,6,"), 0), 0u) << r.Row(0, 13);
  std::string last;
  for (int y = 13; y <= 25; ++y)
    if (r.Row(0, y).find(" & more") != std::string::npos) last = r.Row(0, y);
  EXPECT_FALSE(last.empty());
  EXPECT_EQ(RightTrimmed(last).substr(RightTrimmed(last).size() - 7), " & more");
  EXPECT_FALSE(Exists("work/RESULT.TXT"));

  TavroRun esc = Run("S1<ENTER><ENTER>3<ENTER><F6><ESC><DUMP><ESC>y");
  EXPECT_FALSE(Exists("work/RESULT.TXT"));
  EXPECT_TRUE(esc.ScreenHas(0, U8(u8" メインメニュー ")));
}

// Python's csv module reads RESULT.CSV of every method over the sample survey
// into exactly the rows RESULT.TXT shows: the trimmed label, then the value.
TEST_F(SimpleTabulationRun, CsvOfTheSampleReadsBackAsTheTextRows) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  for (const char* f : {"SAMPLE.DSN", "SAMPLE.ANS", "SAMPLE.PTR"}) CopyFromSource(std::string("examples/data/") + f, std::string("work/") + f);
  WriteFile("prog/TAVRO.DEF", Crlf({"D:\\", "D:\\SAMPLE.DSN", "5", "", "1", ","}));
  WriteFile("compare.py", R"(import csv, sys
# Lone bytes of split double-byte characters (methods 1 and 2) are kept as they are.
csv_rows = list(csv.reader(open(sys.argv[1], encoding='cp932', errors='surrogateescape', newline='')))
txt_rows = open(sys.argv[2], encoding='cp932', errors='surrogateescape', newline='').read().split('\r\n')[:-1]
if len(csv_rows) != len(txt_rows): sys.exit('rows: %d %d' % (len(csv_rows), len(txt_rows)))
for c, t in zip(csv_rows, txt_rows):
    if len(c) == 0: ok = t == ''
    elif len(c) == 1: ok = t.strip(' \t') == c[0]
    # A lone lead byte keeps the blank after it: trimming goes by characters.
    else: ok = len(c) == 2 and t.endswith(c[1]) and t[:len(t) - len(c[1])].strip(' \t') == c[0].rstrip(' ')
    if not ok: sys.exit('differs: %r %r' % (c, t))
print(len(csv_rows))
)");
  for (const char* method : {"1", "2", "3", "410/5<ENTER>", "52"}) {
    Choice c;
    c.method = method;
    c.items = "<F6>";
    c.target = "2";
    Run(Script(c));
    c.target = "3";
    Run(Script(c));
    ASSERT_FALSE(Result("RESULT.CSV").empty()) << method;
    std::string cmd = "python3 " + dir + "/compare.py " + work + "/RESULT.CSV " + work + "/RESULT.TXT > " + dir + "/rows.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << method << ": " << ReadFile("rows.txt");
    EXPECT_GT(std::atoi(ReadFile("rows.txt").c_str()), 12 * 8) << method;
  }
}

}  // namespace
