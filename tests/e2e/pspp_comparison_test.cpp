// The percentages and chi-square tests of tavro's tabulation held against an
// independent statistics package: PSPP's FREQUENCIES and CROSSTABS on the sample
// survey (scripts/setup.sh installs PSPP). tavro writes RESULT.CSV with PERCENT,
// CROSSPCT=RCT and CHISQ on; PSPP reads the same records (taken through NAME.PTR,
// empty answers missing) and writes its tables as CSV; the numbers must agree to
// the digits both print.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::stringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The fields of a CSV line, quotes taken off (neither side quotes inside a field).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.push_back(field), field.clear();
    else field += c;
  }
  out.push_back(field);
  return out;
}

// "45.6%", ".691", "2.24", "" (as -1).
double Number(std::string text) {
  if (!text.empty() && text.back() == '%') text.pop_back();
  return text.empty() ? -1 : std::stod(text);
}

bool HavePspp() { return std::system("command -v pspp > /dev/null 2>&1") == 0; }

class PsppComparison : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    if (!HavePspp()) GTEST_SKIP() << "pspp is not installed (scripts/setup.sh installs it)";
    CopyFromSource("examples/data", "work");
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("prog/TAVSET.INI", "PERCENT=1\r\nCROSSPCT=RCT\r\nCHISQ=1\r\n");
    // The records as PSPP gets them: 性別, 職業, 満足度, 利用頻度, 今後の利用.
    std::string csv;
    for (const fixture::Record& r : fixture::ReadBack(ReadFile("work/SAMPLE.ANS"), ReadFile("work/SAMPLE.PTR"), 12))
      csv += r[0] + "," + r[2] + "," + r[5] + "," + r[8] + "," + r[9] + "\n";
    WriteFile("pspp/data.csv", csv);
  }

  // PSPP's output for the syntax, as CSV lines.
  std::vector<std::string> Pspp(const std::string& commands) {
    WriteFile("pspp/run.sps",
              "GET DATA /TYPE=TXT /FILE='data.csv' /DELIMITERS=',' "
              "/VARIABLES= sex F2.0 job F2.0 sat F2.0 freq F2.0 fut F2.0.\n" + commands);
    const std::string cmd = "cd '" + dir + "/pspp' && pspp -o out.csv run.sps > pspp.log 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadFile("pspp/pspp.log");
    return SplitLines(ReadFile("pspp/out.csv"));
  }
};

TEST_F(PsppComparison, FrequenciesAgreeWithSimpleTabulation) {
  // Method 3 (raw values) on items 1, 3, 6, 9 and 10 to RESULT.CSV.
  TavroRun r = Run("S3<ENTER><ENTER>2<ENTER><F1><DOWN><F1><DOWN><DOWN><F1><DOWN><DOWN><F1><F1><F10><ENTER><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  // Ours: per item, code -> count, percentage, cumulative percentage; and the base.
  struct Row {
    double count, percent, cumulative;
  };
  std::map<int, std::map<std::string, Row>> ours;
  std::map<int, double> base;
  int item = 0;
  for (const std::string& line : SplitLines(ReadFile("work/RESULT.CSV"))) {
    std::vector<std::string> f = Fields(line);
    if (f[0].rfind("項目 ", 0) == 0) item = std::stoi(f[0].substr(5));
    else if (f[0] == "回答数") base[item] = Number(f[1]);
    else if (f.size() == 4 && f[1] != "ｶｳﾝﾄ") ours[item][f[0]] = {Number(f[1]), Number(f[2]), Number(f[3])};
  }
  ASSERT_EQ(ours.size(), 5u);

  const std::vector<std::string> pspp = Pspp("FREQUENCIES /VARIABLES=sex job sat freq fut.\n");
  const std::map<std::string, int> itemOf = {{"sex", 1}, {"job", 3}, {"sat", 6}, {"freq", 9}, {"fut", 10}};
  int compared = 0;
  for (size_t i = 0; i < pspp.size(); ++i) {
    std::vector<std::string> f = Fields(pspp[i]);
    if (f[0] == "N" && f.size() > 1 && f[1] == "Valid") {
      // The statistics table: the valid N of each variable is our base.
      std::vector<std::string> head = Fields(pspp[i - 1]);
      for (size_t k = 2; k < f.size() && k < head.size(); ++k) EXPECT_EQ(Number(f[k]), base[itemOf.at(head[k])]) << head[k];
    }
    if (pspp[i].rfind("Table: ", 0) != 0 || !itemOf.count(pspp[i].substr(7))) continue;
    const int it = itemOf.at(pspp[i].substr(7));
    for (size_t j = i + 2; j < pspp.size() && !pspp[j].empty(); ++j) {
      f = Fields(pspp[j]);
      if (f[0] != "Valid" && f[0] != "") continue;   // Missing, Total
      SCOPED_TRACE(pspp[j]);
      ASSERT_TRUE(ours[it].count(f[1])) << "item " << it;
      const Row& o = ours[it][f[1]];
      EXPECT_EQ(o.count, Number(f[2]));
      EXPECT_NEAR(o.percent, Number(f[4]), 0.051);      // Valid Percent
      EXPECT_NEAR(o.cumulative, Number(f[5]), 0.051);   // Cumulative Percent
      ++compared;
    }
  }
  // 2 + 6 + 5 + 4 + 3 codes.
  EXPECT_EQ(compared, 20);
}

TEST_F(PsppComparison, CrosstabsAgreeWithCrossTabulation) {
  // Sets 1 × 6, 3 × 9 and 1 × 10 in layers of 9, raw values, to RESULT.CSV.
  TavroRun r = Run("C1<ENTER>36<ENTER>3<F5>3<ENTER>39<ENTER>3<F5>1<ENTER>310<ENTER>39<ENTER>3<F10>"
                   "<ENTER><ENTER>2<ENTER><ENTER><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  // Ours: the lines of the tables in order, kind and numbers; rows of 空のデータ
  // (which PSPP leaves out as missing) skipped with their percentages.
  std::vector<std::pair<std::string, std::vector<double>>> ours;
  std::vector<std::vector<double>> ourTests;
  bool inTable = false, skipping = false;
  for (const std::string& line : SplitLines(ReadFile("work/RESULT.CSV"))) {
    std::vector<std::string> f = Fields(line);
    if (f[0] == "ﾃﾞｰﾀ") {
      inTable = true;
      continue;
    }
    if (f[0] == "カイ二乗") {
      inTable = false;
      ourTests.push_back({Number(f[1])});
      continue;
    }
    if (f[0] == "自由度" || f[0] == "p値") {
      ourTests.back().push_back(Number(f[1]));
      continue;
    }
    if (!inTable || f.size() < 2) continue;
    const bool percent = f[0] == "行％" || f[0] == "列％" || f[0] == "全体％";
    if (!percent) skipping = f[0] == "空のデータ";
    if (skipping) continue;
    std::vector<double> numbers;
    for (size_t k = 1; k < f.size(); ++k) numbers.push_back(Number(f[k]));
    ours.push_back({percent ? f[0] : "Count", numbers});
  }

  const std::vector<std::string> pspp = Pspp(
      "CROSSTABS /TABLES=sex BY sat /CELLS=COUNT ROW COLUMN TOTAL /STATISTICS=CHISQ.\n"
      "CROSSTABS /TABLES=job BY freq /CELLS=COUNT ROW COLUMN TOTAL /STATISTICS=CHISQ.\n"
      "CROSSTABS /TABLES=sex BY fut BY freq /CELLS=COUNT ROW COLUMN TOTAL /STATISTICS=CHISQ.\n");
  const std::map<std::string, std::string> kinds = {
      {"Count", "Count"}, {"Row %", "行％"}, {"Column %", "列％"}, {"Total %", "全体％"}};
  std::vector<std::pair<std::string, std::vector<double>>> theirs;
  std::vector<std::vector<double>> theirTests;
  for (const std::string& line : pspp) {
    std::vector<std::string> f = Fields(line);
    for (size_t k = 0; k < f.size(); ++k) {
      if (f[k] == "Pearson Chi-Square") theirTests.push_back({Number(f[k + 1]), Number(f[k + 2]), Number(f[k + 3])});
      if (!kinds.count(f[k])) continue;
      std::vector<double> numbers;
      for (size_t n = k + 1; n < f.size(); ++n) numbers.push_back(Number(f[n]));
      theirs.push_back({kinds.at(f[k]), numbers});
      break;
    }
  }
  ASSERT_EQ(ours.size(), theirs.size());
  ASSERT_GT(ours.size(), 60u);
  for (size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ours[i].first, theirs[i].first);
    ASSERT_EQ(ours[i].second.size(), theirs[i].second.size());
    for (size_t k = 0; k < ours[i].second.size(); ++k)
      EXPECT_NEAR(ours[i].second[k], theirs[i].second[k], ours[i].first == "Count" ? 0 : 0.051);
  }
  // One test per table: 1 + 1 + 4 layers.
  ASSERT_EQ(ourTests.size(), 6u);
  ASSERT_EQ(theirTests.size(), 6u);
  for (size_t i = 0; i < ourTests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ourTests[i][0], theirTests[i][0], 0.0051);   // PSPP prints two decimals
    EXPECT_EQ(ourTests[i][1], theirTests[i][1]);
    EXPECT_NEAR(ourTests[i][2], theirTests[i][2], 0.00051);  // and three for p
  }
}

}  // namespace
