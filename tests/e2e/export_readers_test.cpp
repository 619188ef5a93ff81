// The exports for today's tools read back by independent readers: the workbook by
// openpyxl, the SPSS file by PSPP (GET FILE, DISPLAY DICTIONARY, FREQUENCIES),
// the Stata file by pandas. Each must hold, for every item, the counts tavro's
// own raw-value tabulation (method 3) gives for the same records, under the
// names, labels and types the export promises. Skipped where a reader is
// missing (scripts/setup.sh installs them).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

// value -> count; "<missing>" counts the empty answers.
using Counts = std::map<std::string, int64_t>;
const char kMissing[] = "<missing>";

struct Variable {
  std::string name, label;
  bool numeric = false;
};

// What a reader saw, by variable (Q1 ... or, for the workbook, the column's head).
struct ReadBack {
  std::vector<Variable> variables;
  std::map<std::string, Counts> counts;
  std::set<std::string> labels;   // "variable<TAB>code<TAB>label"
};

std::string Python() {
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(p) + " -c 'import openpyxl, pandas' >/dev/null 2>&1").c_str()) == 0) return p;
  return "";
}

bool HavePspp() { return std::system("command -v pspp >/dev/null 2>&1") == 0; }

// One CSV line (PSPP's output, RESULT.CSV) into its fields.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else fields.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> Tabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    out.push_back(line.substr(start, tab - start));
  out.push_back(line.substr(start));
  return out;
}

// A number as both sides write it, whatever notation they print.
std::string Canonical(const std::string& number) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", std::strtod(number.c_str(), nullptr));
  return buf;
}

// The reader scripts print "V name label numeric", "C name value count" and
// "L name code label" lines, tab-separated, UTF-8.
ReadBack ParseReaderLines(const std::string& text) {
  ReadBack r;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> f = Tabs(line);
    if (f[0] == "V" && f.size() == 4) r.variables.push_back({f[1], f[2], f[3] == "1"});
    else if (f[0] == "C" && f.size() == 4) r.counts[f[1]][f[2]] += std::stoll(f[3]);
    else if (f[0] == "L" && f.size() == 4) r.labels.insert(f[1] + "\t" + f[2] + "\t" + f[3]);
  }
  return r;
}

// The shared end of the scripts: a value as the comparison wants it.
const char kPythonValue[] =
    "import sys, math\n"
    "def value(v):\n"
    "    if v is None or (isinstance(v, float) and math.isnan(v)) or v == '':\n"
    "        return '<missing>'\n"
    "    if isinstance(v, str):\n"
    "        return v\n"
    "    return '%.15g' % float(v)\n"
    "out = open(sys.argv[2], 'w', encoding='utf-8')\n";

const char kXlsxScript[] =
    "import openpyxl\n"
    "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "rows = list(book[book.sheetnames[0]].iter_rows(values_only=True))\n"
    "for c, head in enumerate(rows[0]):\n"
    "    cells = [r[c] if c < len(r) else None for r in rows[1:]]\n"
    "    numeric = all(x is None or isinstance(x, (int, float)) for x in cells)\n"
    "    out.write('V\\t%s\\t%s\\t%d\\n' % (head, head, numeric))\n"
    "    counts = {}\n"
    "    for x in cells:\n"
    "        counts[value(x)] = counts.get(value(x), 0) + 1\n"
    "    for k, n in counts.items():\n"
    "        out.write('C\\t%s\\t%s\\t%d\\n' % (head, k, n))\n"
    "if len(book.sheetnames) > 1:\n"
    "    for r in list(book[book.sheetnames[1]].iter_rows(values_only=True))[1:]:\n"
    "        out.write('L\\t%s\\t%s\\t%s\\n' % (r[0], value(r[2]), r[3]))\n"
    "out.write('S\\t%s\\n' % '\\t'.join(book.sheetnames))\n";

const char kDtaScript[] =
    "import pandas\n"
    "reader = pandas.io.stata.StataReader(sys.argv[1])\n"
    "frame = reader.read(convert_categoricals=False)\n"
    "labels = reader.variable_labels()\n"
    "for name in frame.columns:\n"
    "    numeric = frame[name].dtype.kind in 'iuf'\n"
    "    out.write('V\\t%s\\t%s\\t%d\\n' % (name, labels[name], numeric))\n"
    "    counts = {}\n"
    "    for x in frame[name]:\n"
    "        counts[value(x)] = counts.get(value(x), 0) + 1\n"
    "    for k, n in counts.items():\n"
    "        out.write('C\\t%s\\t%s\\t%d\\n' % (name, k, n))\n"
    "for name, table in reader.value_labels().items():\n"
    "    for code, label in table.items():\n"
    "        out.write('L\\t%s\\t%s\\t%s\\n' % (name, value(code), label))\n"
    "out.write('T\\t%s\\n' % reader.data_label)\n";

// PSPP's own reading of the .sav, from its CSV output: the dictionary, the value
// labels and one frequency table per variable (titled by its name, values shown
// as values).
ReadBack ReadWithPspp(const std::string& savHost, const std::string& dir, size_t variables) {
  std::string syntax = "SET TVARS=NAMES TNUMBERS=VALUES.\nGET FILE='" + savHost + "'.\nDISPLAY DICTIONARY.\n";
  for (size_t i = 1; i <= variables; ++i) syntax += "FREQUENCIES VARIABLES=Q" + std::to_string(i) + " /STATISTICS=NONE.\n";
  {
    std::FILE* f = std::fopen((dir + "/read.sps").c_str(), "w");
    std::fputs(syntax.c_str(), f);
    std::fclose(f);
  }
  std::string cmd = "pspp -O format=csv -o " + dir + "/pspp.csv " + dir + "/read.sps >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string text;
  {
    std::FILE* f = std::fopen((dir + "/pspp.csv").c_str(), "rb");
    if (!f) return {};
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  ReadBack r;
  std::string table, labelled;
  std::vector<std::string> heads;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("Table: ", 0) == 0) {
      table = line.substr(7);
      heads.clear();
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f = CsvFields(line);
    if (heads.empty()) {
      heads = f;
      continue;
    }
    if (table == "Variables") {
      // Name, Position, Label, ..., Print Format
      size_t format = 0;
      while (format < heads.size() && heads[format] != "Print Format") ++format;
      r.variables.push_back({f[0], f[2], format < f.size() && f[format][0] != 'A'});
    } else if (table == "Value Labels") {
      if (!f[0].empty()) labelled = f[0];
      r.labels.insert(labelled + "\t" + (f[1].find_first_not_of("-.0123456789") == std::string::npos ? Canonical(f[1]) : f[1]) +
                      "\t" + f[2]);
    } else if (table.size() > 1 && table[0] == 'Q' && f.size() >= 3) {
      if (f[0] == "Total") continue;
      const bool missing = f[0] == "Missing" || (f[0].empty() && f[1] == ".");
      bool numericVar = false;
      for (const Variable& v : r.variables)
        if (v.name == table) numericVar = v.numeric;
      const std::string key = missing ? kMissing : numericVar ? Canonical(f[1]) : f[1];
      r.counts[table][key] += std::stoll(f[2]);
    }
  }
  return r;
}

class ReaderRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    InstallSample();
    // Labels on two numeric items and on one text item.
    WriteFile("work/SAMPLE.LBL",
              "TAVRO LABELS 1\r\n1\t1\t男性\r\n1\t2\t女性\r\n6\t1\t不満\r\n6\t5\t満足\r\n11\t料金が高い\t価格\r\n");
  }

  // Runs a reader script over a file of work/; its lines parsed.
  ReadBack RunScript(const std::string& python, const char* script, const std::string& file, std::string* raw = nullptr) {
    WriteFile("read.py", std::string(kPythonValue) + script);
    const std::string cmd = python + " " + dir + "/read.py " + work + "/" + file + " " + dir + "/read.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    if (raw) *raw = ReadFile("read.txt");
    return ParseReaderLines(ReadFile("read.txt"));
  }

  // tavro's method 3 over every item and record, from RESULT.CSV: item -> counts
  // (values in UTF-8, numbers in the canonical form where the item is numeric).
  std::vector<Counts> Method3(const std::vector<bool>& numeric) {
    TavroRun r = Run("", {"tabulate", "SAMPLE.DSN", "--method", "3", "--items", "all", "--out", "M3.CSV"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // In UTF-8 through the system's converter, as another program would read it.
    EXPECT_EQ(std::system(("iconv -f CP932 -t UTF-8 " + work + "/M3.CSV > " + dir + "/m3.txt").c_str()), 0);
    std::vector<Counts> counts(numeric.size() + 1);
    int item = 0;
    bool table = false;
    for (const std::string& line : Lines(ReadFile("m3.txt"))) {
      if (line.empty()) continue;
      std::vector<std::string> f = CsvFields(line);
      const std::string label = f[0];
      if (label.rfind(U8(u8"項目 "), 0) == 0) {
        item = std::stoi(label.substr(U8(u8"項目 ").size()));
        table = false;
      } else if (label == U8(u8"空のデータ数") && f.size() == 2) {
        counts[static_cast<size_t>(item)][kMissing] = std::stoll(f[1]);
      } else if (label == U8(u8"ﾃﾞｰﾀ")) {
        table = true;
      } else if (table && f.size() == 2) {
        counts[static_cast<size_t>(item)][numeric[static_cast<size_t>(item - 1)] ? Canonical(label) : label] +=
            std::stoll(f[1]);
      }
    }
    return counts;
  }
};

const std::vector<std::string> kNames = {
    U8(u8"性別"),   U8(u8"年齢"),         U8(u8"職業"),         U8(u8"居住地域"), U8(u8"利用サービス(複数)"),
    U8(u8"満足度"), U8(u8"重視点の順位"), U8(u8"月額利用金額"), U8(u8"利用頻度"), U8(u8"今後の利用"),
    U8(u8"やめる理由"), U8(u8"ご意見・ご感想")};
// The sample's items 1 to 10 hold whole numbers; 11 and 12 hold text.
const std::vector<bool> kNumeric = {true, true, true, true, true, true, true, true, true, true, false, false};

// The statistics files: item n is Qn, labelled with its name, of its type, with
// the counts of the raw-value tabulation.
void ExpectVariables(const char* format, ReadBack& r, const std::vector<Counts>& expected) {
  ASSERT_EQ(r.variables.size(), 12u) << format;
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(std::string(format) + ", item " + std::to_string(i + 1));
    const std::string q = "Q" + std::to_string(i + 1);
    EXPECT_EQ(r.variables[i].name, q);
    EXPECT_EQ(r.variables[i].label, kNames[i]);
    EXPECT_EQ(r.variables[i].numeric, kNumeric[i]);
    EXPECT_EQ(r.counts[q], expected[i + 1]);
  }
}

TEST_F(ReaderRun, EachFormatHoldsWhatTheRawTabulationCounts) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl and pandas is not installed";
  const std::vector<Counts> expected = Method3(kNumeric);
  for (const char* format : {"xlsx", "sav", "dta"}) {
    TavroRun r = Run("", {"export", format, "SAMPLE.DSN", std::string("s.") + format});
    EXPECT_EQ(r.exitCode, 0) << format << ": " << r.stderrText;
    EXPECT_EQ(r.stderrText, "") << format;
  }

  std::string raw;
  ReadBack xlsx = RunScript(python, kXlsxScript, "s.xlsx", &raw);
  EXPECT_NE(raw.find(U8(u8"S\tデータ\tラベル")), std::string::npos);
  ASSERT_EQ(xlsx.variables.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE("workbook, item " + std::to_string(i + 1));
    EXPECT_EQ(xlsx.variables[i].name, kNames[i]);
    EXPECT_EQ(xlsx.variables[i].numeric, kNumeric[i]);
    EXPECT_EQ(xlsx.counts[kNames[i]], expected[i + 1]);
  }
  EXPECT_EQ(xlsx.labels, (std::set<std::string>{"Q1\t1\t" + U8(u8"男性"), "Q1\t2\t" + U8(u8"女性"),
                                                "Q6\t1\t" + U8(u8"不満"), "Q6\t5\t" + U8(u8"満足"),
                                                "Q11\t" + U8(u8"料金が高い\t価格")}));

  ReadBack dta = RunScript(python, kDtaScript, "s.dta", &raw);
  EXPECT_NE(raw.find(U8(u8"T\tサービス利用アンケート（サンプル）")), std::string::npos);
  ExpectVariables("Stata", dta, expected);
  // Stata holds value labels on whole numbers only: the text item has none.
  EXPECT_EQ(dta.labels, (std::set<std::string>{"Q1\t1\t" + U8(u8"男性"), "Q1\t2\t" + U8(u8"女性"),
                                               "Q6\t1\t" + U8(u8"不満"), "Q6\t5\t" + U8(u8"満足")}));

  if (!HavePspp()) GTEST_SKIP() << "pspp is not installed";
  ReadBack sav = ReadWithPspp(work + "/s.sav", dir, 12);
  ExpectVariables("SPSS", sav, expected);
  EXPECT_EQ(sav.labels, (std::set<std::string>{"Q1\t1\t" + U8(u8"男性"), "Q1\t2\t" + U8(u8"女性"),
                                               "Q6\t1\t" + U8(u8"不満"), "Q6\t5\t" + U8(u8"満足"),
                                               "Q11\t" + U8(u8"料金が高い\t価格")}));
}

// Codes with their leading zeros stay text in every format; decimals stay numbers.
TEST_F(ReaderRun, LeadingZerosKeepAnItemText) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl and pandas is not installed";
  fixture::Design d;
  d.names = {"ID", "郵便番号", "値"};
  WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
  fixture::Answers a = fixture::AnswerFiles({{"7", "0010001", "1.5"}, {"8", "1500002", "-2"}, {"9", "", "0.25"}});
  WriteFile("work/SAMPLE.ANS", a.ans);
  WriteFile("work/SAMPLE.PTR", a.ptr);
  std::remove((work + "/SAMPLE.LBL").c_str());
  const std::vector<bool> numeric = {true, false, true};
  for (const char* format : {"xlsx", "dta"}) {
    TavroRun r = Run("", {"export", format, "SAMPLE.DSN", std::string("z.") + format});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ReadBack b = RunScript(python, std::string(format) == "xlsx" ? kXlsxScript : kDtaScript, std::string("z.") + format);
    ASSERT_EQ(b.variables.size(), 3u) << format;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(b.variables[i].numeric, numeric[i]) << format << " " << i;
    const std::string postal = std::string(format) == "xlsx" ? U8(u8"郵便番号") : "Q2";
    EXPECT_EQ(b.counts[postal], (Counts{{"0010001", 1}, {"1500002", 1}, {kMissing, 1}})) << format;
    const std::string value = std::string(format) == "xlsx" ? U8(u8"値") : "Q3";
    EXPECT_EQ(b.counts[value], (Counts{{"1.5", 1}, {"-2", 1}, {"0.25", 1}})) << format;
  }
  if (!HavePspp()) GTEST_SKIP() << "pspp is not installed";
  TavroRun r = Run("", {"export", "sav", "SAMPLE.DSN", "z.sav"});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ReadBack sav = ReadWithPspp(work + "/z.sav", dir, 3);
  ASSERT_EQ(sav.variables.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sav.variables[i].numeric, numeric[i]) << i;
  EXPECT_EQ(sav.counts["Q2"], (Counts{{"0010001", 1}, {"1500002", 1}, {kMissing, 1}}));
  EXPECT_EQ(sav.counts["Q3"], (Counts{{"1.5", 1}, {"-2", 1}, {"0.25", 1}}));
}

// The maintenance menu's entry 7 writes what the batch command writes.
TEST_F(ReaderRun, TheMenuEntryWritesTheSameWorkbook) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl and pandas is not installed";
  TavroRun menu = Run("37<RIGHT><ENTER><ENTER><ENTER><ENTER><F6><F10><DUMP><ESC><ESC>y");
  EXPECT_EQ(menu.exitCode, 0);
  ASSERT_TRUE(Exists("work/SAMPLE.XLSX"));
  TavroRun batch = Run("", {"export", "xlsx", "SAMPLE.DSN", "b.xlsx"});
  EXPECT_EQ(batch.exitCode, 0);
  std::string fromMenu, fromBatch;
  RunScript(python, kXlsxScript, "SAMPLE.XLSX", &fromMenu);
  RunScript(python, kXlsxScript, "b.xlsx", &fromBatch);
  EXPECT_EQ(fromMenu, fromBatch);
  EXPECT_FALSE(Exists("work/SAMPLE.$$X"));
}

}  // namespace
