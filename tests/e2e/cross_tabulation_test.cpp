// Cross tabulation driven through its dialogue: RESULT.TXT and RESULT.CSV byte
// for byte against hand-made blocks, the printer stream, the set dialogue's
// rules, and the runs that write nothing.
#include <cstdint>
#include <cstdio>

#include "e2e_support.h"
#include "platform/sjis.h"

namespace {

using Record = std::vector<std::string>;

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

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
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

// One item of a set: its number and the keys that choose its method ("3",
// "410<ENTER>" for classes of 10, "52" for a mean item with empty values as 0).
struct Pos {
  int item;
  std::string method;
};
using Sets = std::vector<std::vector<Pos>>;

struct Block;

class CrossRun : public E2eTest {
 public:
  // work/TEST.DSN, .ANS, .PTR (items named N1, N2, …; name width 4) and
  // prog/TAVRO.DEF naming TEST.DSN the target, the work file in the program's
  // folder.
  void WriteSurvey(int items, const std::vector<Record>& records, const std::string& separator = ",") {
    std::vector<std::string> dsn{"テスト調査", std::to_string(items)};
    for (int i = 1; i <= items; ++i) dsn.push_back("N" + std::to_string(i));
    for (int i = 1; i <= items; ++i) dsn.push_back(std::string("\x01 \x02N\x06\x07\x08\x09"));
    for (const char* l : {"4", "25", "5", separator.c_str(), "", ""}) dsn.push_back(l);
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

  // Main-menu C, the sets (F5 between them), F10, the whole range, the target
  // with its offered file name, a key at the confirmation, and quitting after.
  static std::string Script(const Sets& sets, const std::string& target = "3", const std::string& after = "<ESC>y") {
    std::string k = "C";
    for (size_t s = 0; s < sets.size(); ++s) {
      if (s > 0) k += "<F5>";
      for (const Pos& p : sets[s]) k += std::to_string(p.item) + "<ENTER>" + p.method;
    }
    k += "<F10><ENTER><ENTER>" + target;
    if (target != "1") k += "<ENTER>";
    return k + "<ENTER>" + after;
  }

  // Runs the sets to the text file and to the CSV file and compares both.
  void ExpectResults(const Sets& sets, const std::vector<struct Block>& blocks);

  // "項目  p : [   i]Ni  集計方法：…" (the names padded to the width 4).
  static std::string Head(int p, int item, const std::string& method) {
    std::string name = "N" + std::to_string(item);
    name.resize(4, ' ');
    char num[32];
    std::snprintf(num, sizeof num, "%3d : [%4d]", p, item);
    return "項目" + std::string(num) + name + "集計方法：" + method;
  }
  static std::string Q(const std::string& s) { return "\"" + s + "\""; }
};

// A block as the tests write it down: the method texts of the header lines, then
// the cells, each with its key as shown (padding included) and its count, and
// for a set with a mean item the eight statistics of each cell.
struct Cell {
  std::string key;
  int count;
  std::vector<std::string> stats = {};   // invalid, n, max, min, sum, mean, variance, deviation
};
struct Block {
  std::vector<std::pair<int, std::string>> items;   // item number, method text
  std::vector<Cell> cells;
  size_t indent = 2;
};

const char* const kStatLabels[] = {"  無効データ数", "  有効データ数", "    最 大 値  ", "    最 小 値  ",
                                   "    合    計  ", "    平    均  ", "    分    散  ", "    標準偏差  "};

std::vector<std::string> HeadLines(const Block& b) {
  std::vector<std::string> lines;
  for (size_t p = 0; p < b.items.size(); ++p)
    lines.push_back(CrossRun::Head(static_cast<int>(p + 1), b.items[p].first, b.items[p].second));
  return lines;
}

// RESULT.TXT, or the printer's lines (an empty line after each cell's statistics).
std::vector<std::string> TxtLines(const std::vector<Block>& blocks, bool printer = false) {
  std::vector<std::string> lines;
  for (const Block& b : blocks) {
    for (const std::string& h : HeadLines(b)) lines.push_back(h);
    for (const Cell& c : b.cells) {
      lines.push_back(c.key + " = " + std::to_string(c.count));
      for (size_t i = 0; i < c.stats.size(); ++i) lines.push_back(std::string(b.indent, ' ') + kStatLabels[i] + " = " + c.stats[i]);
      if (printer && !c.stats.empty()) lines.push_back("");
    }
    lines.push_back("");
  }
  return lines;
}

std::vector<std::string> CsvLines(const std::vector<Block>& blocks) {
  std::vector<std::string> lines;
  for (const Block& b : blocks) {
    for (const std::string& h : HeadLines(b)) lines.push_back(CrossRun::Q(h));
    for (const Cell& c : b.cells) {
      lines.push_back(CrossRun::Q(c.key) + "," + std::to_string(c.count));
      for (size_t i = 0; i < c.stats.size(); ++i) lines.push_back(CrossRun::Q(kStatLabels[i]) + "," + c.stats[i]);
    }
    lines.push_back("");
  }
  return lines;
}


void CrossRun::ExpectResults(const Sets& sets, const std::vector<Block>& blocks) {
  TavroRun r = Run(Script(sets, "3"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.TXT"), Crlf(TxtLines(blocks)));
  r = Run(Script(sets, "2"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.CSV"), Crlf(CsvLines(blocks)));
  // The engine deletes the script whatever happened.
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

// One raw item: the distinct values sorted as text, the empty value as blanks
// as wide as the longest value; an item whose values are all empty has an
// empty key. A double quote in a key is doubled in the CSV file.
// Without records the run says so at once, before the sets are asked for.
TEST_F(CrossRun, AnEmptyDataSetIsSaidBeforeTheSetUp) {
  WriteSurvey(2, {});
  TavroRun r = Run("C<DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"データファイルが空っぽです。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
}

TEST_F(CrossRun, OneRawItem) {
  // "|" between the items, so that a value may hold a comma.
  WriteSurvey(3, {{"b", "", "q\"x,y"}, {"a", "", "q"}, {"", "", "q"}, {"ab", "", ""}, {"a", "", "q"}}, "|");
  ExpectResults({{{1, "3"}}, {{2, "3"}}},
                {{{{1, "無加工"}}, {{"  ", 1}, {"a ", 2}, {"ab", 1}, {"b ", 1}}},
                 {{{2, "無加工"}}, {{"", 5}}}});
  Run(Script({{{3, "3"}}}, "2"));
  EXPECT_EQ(ReadFile("work/RESULT.CSV"),
            Crlf({Q(Head(1, 3, "無加工")), Q("     ") + ",1", Q("q    ") + ",3", Q("q\"\"x,y") + ",1", ""}));
}

// Two one-character items: 12 and 34 count 1/3, 2/3, 1/4 and 2/4 once each; an
// empty value is one blank. Ranking marks the other positions with "*" and
// sorts a shown character before a mask.
TEST_F(CrossRun, CharacterCombinations) {
  WriteSurvey(2, {{"12", "34"}, {"", "3"}, {"31", "4"}});
  ExpectResults({{{1, "1"}, {2, "1"}}, {{1, "2"}, {2, "3"}}},
                {{{{1, "１字分解"}, {2, "１字分解"}},
                  {{" /3", 1}, {"1/3", 1}, {"1/4", 2}, {"2/3", 1}, {"2/4", 1}, {"3/4", 1}}},
                 {{{1, "１字順位"}, {2, "無加工"}},
                  {{"  /3 ", 1}, {"1*/34", 1}, {"3*/4 ", 1}, {"*1/4 ", 1}, {"*2/34", 1}}}});
}

// Classes of 10 from 0 with no top class and the texts of values that are no
// numbers; sorted as text, so 1230～<1240 before 20～<30 and, in steps of 5,
// 10～<15 before 5～<10. The class text is asked again until its width is a
// number other than 0.
TEST_F(CrossRun, ClassIntervals) {
  WriteSurvey(1, {{"25"}, {"-3"}, {"x"}, {""}, {"1234"}, {"5"}, {"10"}, {"12 "}});
  const std::string again = "40<ENTER>abc<ENTER>/5<ENTER>";
  ExpectResults({{{1, again + "10<ENTER>"}}, {{1, "45<ENTER>"}}},
                {{{{1, "階級化"}},
                  {{"0 未満     ", 1}, {"0～<10     ", 1}, {"10～<20    ", 1}, {"1230～<1240", 1},
                   {"20～<30    ", 1}, {"空のデータ ", 1}, {"無効データ ", 2}}},
                 {{{1, "階級化"}},
                  {{"0 未満     ", 1}, {"10～<15    ", 1}, {"1230～<1235", 1}, {"25～<30    ", 1},
                   {"5～<10     ", 1}, {"空のデータ ", 1}, {"無効データ ", 2}}}});
}

// Widths 1 and 3 pad the segments (the last "/" removed); widths adding up to
// 255 or more join them by "/" alone; a key over 250 bytes is counted in
// データ長さオーバー, which comes last.
TEST_F(CrossRun, KeyColumns) {
  const std::string a200(200, 'a'), b60(60, 'b');
  WriteSurvey(4, {{"1", "abc", a200, "x"}, {"2", "x", "y", b60}, {"1", "abc", a200, b60}});
  ExpectResults({{{1, "3"}, {2, "3"}}, {{3, "3"}, {4, "3"}}},
                {{{{1, "無加工"}, {2, "無加工"}}, {{"1/abc", 2}, {"2/x  ", 1}}},
                 {{{3, "無加工"}, {4, "無加工"}}, {{a200 + "/x", 1}, {"y/" + b60, 1}, {"データ長さオーバー", 1}}}});
}

// A mean item after two key items (K = 2): per cell the invalid and valid
// counts and the statistics, indented under the " = " of the first cell's line.
// A mean item ends its set at once; with null handling 2 an empty value is 0.
TEST_F(CrossRun, MeanItem) {
  const std::string g = "group-number-one-20";
  WriteSurvey(3, {{"1", g, "20"}, {"1", g, "30"}, {"1", g, "x"}, {"2", "b", ""}, {"2", "b", "7"}});
  const std::string meanInvalid = "合計・平均  空データ:無効 として処理", meanZero = "合計・平均  空データ:0 として処理";
  Block invalid{{{1, "無加工"}, {2, "無加工"}, {3, meanInvalid}},
                {{"1/" + g, 3, {"1", "2", "30", "20", "50", "25", "50", "7.071068"}},
                 {"2/b" + std::string(18, ' '), 2, {"1", "1", "7", "7", "7", "7", "0", "0"}}},
                21 - 14};
  Block zero = invalid;
  zero.items[2].second = meanZero;
  zero.cells[1].stats = {"0", "2", "7", "0", "7", "3.5", "24.5", "4.949747"};
  ExpectResults({{{1, "3"}, {2, "3"}, {3, "51"}}, {{1, "3"}, {2, "3"}, {3, "52"}}}, {invalid, zero});
}

// The printer gets the same lines, an empty line after each cell's statistics,
// CR LF after the block and the page eject at the end of the run; the text
// file of target 5 is written alongside.
TEST_F(CrossRun, PrinterAndText) {
  WriteSurvey(2, {{"1", "20"}, {"1", "x"}, {"2", "5"}});
  Block b{{{1, "無加工"}, {2, "合計・平均  空データ:無効 として処理"}},
          {{"1", 2, {"1", "1", "20", "20", "20", "20", "0", "0"}}, {"2", 1, {"0", "1", "5", "5", "5", "5", "0", "0"}}}};
  TavroRun r = Run(Script({{{1, "3"}, {2, "51"}}}, "5"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.TXT"), Crlf(TxtLines({b})));
  std::string printed = "\x1B\x45\x1C\x43";   // the printer check's PCODE0
  for (const std::string& l : TxtLines({b}, true)) printed += PrinterBytes(l + "\r\n");
  EXPECT_EQ(ReadFile("prog/PRINTER.OUT"), printed + "\x0C");
}

// More than 998 distinct keys: the first 998 met get their cells, every later
// key is counted in その他, the last row.
TEST_F(CrossRun, MoreKeysThanCells) {
  std::vector<Record> records;
  char v[8];
  for (int i = 1000; i >= 0; --i) {
    std::snprintf(v, sizeof v, "k%04d", i);
    records.push_back({v});
  }
  records.push_back({"k0001"});
  records.push_back({"k0500"});
  WriteSurvey(1, records);
  Block b{{{1, "無加工"}}, {}};
  for (int i = 3; i <= 1000; ++i) {
    std::snprintf(v, sizeof v, "k%04d", i);
    b.cells.push_back({v, i == 500 ? 2 : 1});
  }
  b.cells.push_back({"その他", 4});
  ExpectResults({{{1, "3"}}}, {b});
}

// The set dialogue: the item list scrolls only while items remain beyond the
// window; item numbers outside the design are ignored; method 5 is not offered
// first; the 20th item of a set is refused.
TEST_F(CrossRun, SetDialogue) {
  WriteSurvey(30, {Record(30, "1"), Record(30, "2")});
  auto row = [](const TavroRun& r, size_t dump, int y) { return RightTrimmed(r.Row(dump, y)); };
  std::string k = "C<DUMP>" + Repeat("<ROLLUP>", 25) + "<DOWN><DUMP>" + Repeat("<ROLLDOWN>", 25) + "<UP><DUMP>";
  k += "99<ENTER>0<ENTER><DUMP>1<ENTER><DUMP>5<ENTER>2<ENTER><DUMP>3";
  for (int i = 3; i <= 19; ++i) k += std::to_string(i) + "<ENTER>3";
  k += "20<ENTER><DUMP><F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y";
  TavroRun r = Run(k);
  ASSERT_EQ(r.screens.size(), 8u);   // and the screen at the end
  EXPECT_EQ(row(r, 0, 4), "     1) N1");
  EXPECT_EQ(row(r, 0, 14), "    11) N11");
  EXPECT_EQ(row(r, 1, 4), "    20) N20");
  EXPECT_EQ(row(r, 1, 14), "    30) N30");
  EXPECT_EQ(row(r, 2, 4), "     1) N1");
  EXPECT_EQ(row(r, 2, 14), "    11) N11");
  EXPECT_EQ(row(r, 3, 15), U8(u8"     1>第 1 項目 ="));
  EXPECT_EQ(row(r, 4, 15), U8(u8"     1>第 1 項目 = 1   集計方法 1)1字分解 2)1字順位 3)無加工 4)階級化"));
  EXPECT_EQ(row(r, 5, 15), U8(u8"     1>第 1 項目 = 1   集計方法 １字分解"));
  EXPECT_EQ(row(r, 5, 16), U8(u8"       第 2 項目 = 2   集計方法 1)1字分解 2)1字順位 3)無加工 4)階級化 5)平均値"));
  EXPECT_EQ(row(r, 6, 20), U8(u8"       第19 項目 = 19  集計方法 無加工(そのまま)"));
  EXPECT_EQ(row(r, 6, 21), U8(u8"       第20 項目 ="));
  std::string txt = ReadFile("work/RESULT.TXT");
  EXPECT_EQ(txt.find(Head(1, 1, "１字分解") + "\r\n" + Head(2, 2, "無加工") + "\r\n"), 0u);
  EXPECT_NE(txt.find(Head(19, 19, "無加工") + "\r\n1/1/1/1/1/1/1/1/1/1/1/1/1/1/1/1/1/1/1 = 1\r\n"), std::string::npos);
  EXPECT_EQ(txt.find("項目 20"), std::string::npos);
}

// The confirmation names what to prepare for each target; ESC there ends the
// run with nothing written and the script left for the next run to overwrite.
TEST_F(CrossRun, ConfirmationPrompts) {
  WriteSurvey(1, {{"1"}});
  struct Case {
    std::string target;
    const char8_t* prompt;
  } cases[] = {
      {"1", u8"      プリンターを準備して、Hit Any Key"},
      {"2<ENTER>", u8"      D ドライブを準備して、Hit Any Key"},
      {"5<ENTER>", u8"      プリンターと D ドライブを準備して、Hit Any Key"},
  };
  for (const Case& c : cases) {
    TavroRun r = Run("C1<ENTER>3<F10><ENTER><ENTER>" + c.target + "<DUMP><ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(c.prompt));
    EXPECT_EQ(ReadFile("prog/TEMPFILE.$$$"), "1\r\n3\r\n/END\r\n");
    EXPECT_FALSE(Exists("work/RESULT.TXT") || Exists("work/RESULT.CSV") || Exists("prog/PRINTER.OUT"));
  }
}

// ESC in the dialogue deletes the script; F10 with no item writes an empty
// result; F5 twice and F10 after a set add an empty set, which gives no block;
// a script changed after the set-up (here by the printer check, whose stream
// goes into the work file) is refused before a result file is made; a design
// without records is not tabulated.
TEST_F(CrossRun, RunsThatWriteNothingOrLittle) {
  WriteSurvey(1, {{"1"}, {"2"}});
  for (const char* esc : {"C<ESC>", "C1<ENTER><ESC>", "C1<ENTER>4<ESC>", "C1<ENTER>3<ESC>"}) {
    TavroRun r = Run(std::string(esc) + "<ESC>y");
    EXPECT_EQ(r.exitCode, 0) << esc;
    EXPECT_FALSE(Exists("prog/TEMPFILE.$$$")) << esc;
    EXPECT_FALSE(Exists("work/RESULT.TXT")) << esc;
  }
  Run("C<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y");
  EXPECT_TRUE(Exists("work/RESULT.TXT"));
  EXPECT_EQ(ReadFile("work/RESULT.TXT"), "");

  Run("C1<ENTER>3<F5><F5><F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y");
  EXPECT_EQ(ReadFile("work/RESULT.TXT"), Crlf(TxtLines({{{{1, "無加工"}}, {{"1", 1}, {"2", 1}}}})));

  WriteFile("prog/TAVRO.DEF", Crlf({"D:\\", "D:\\TEST.DSN", "5", "D:\\TEMPFILE.$$$", "1", ","}));
  WriteFile("prog/TAVSET.INI", "PRINTER=D:\\TEMPFILE.$$$\r\n");
  TavroRun r = Run(Script({{{1, "3"}}}, "4"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(Exists("work/RESULT.CSV"));
  EXPECT_FALSE(Exists("work/TEMPFILE.$$$"));
  WriteFile("prog/TAVSET.INI", "");
  Run(Script({{{1, "3"}}}, "2"));
  EXPECT_EQ(ReadFile("work/RESULT.CSV"), Crlf(CsvLines({{{{1, "無加工"}}, {{"1", 1}, {"2", 1}}}})));

  WriteSurvey(1, {});
  std::remove((work + "/RESULT.TXT").c_str());
  Run(Script({{{1, "3"}}}));
  EXPECT_FALSE(Exists("work/RESULT.TXT"));
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

}  // namespace
