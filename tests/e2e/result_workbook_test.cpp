// RESULTXLSX=1: a tabulation that writes a result file writes RESULT.XLSX beside
// it, read back with openpyxl: a sheet per table, counts and percentages as
// numbers, a bar chart per simple table. Without the setting nothing changes.
#include <cstdlib>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

std::string Python() {
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(p) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0) return p;
  return "";
}

// Every sheet: its name, its charts, then its rows, cells divided by "|" (numbers
// as Python prints them, a whole number without a point; empty cells as nothing).
const char kDump[] =
    "import sys, openpyxl\n"
    "book = openpyxl.load_workbook(sys.argv[1])\n"
    "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
    "for ws in book.worksheets:\n"
    "    out.write('sheet %s charts %d\\n' % (ws.title, len(ws._charts)))\n"
    "    for row in ws.iter_rows(values_only=True):\n"
    "        out.write('|'.join('' if v is None else ('%r' % v if not isinstance(v, str) else v) for v in row) + '\\n')\n";

class WorkbookRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    fixture::Design d;
    d.names = {"性別", "年齢"};
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles({{"1", "20"}, {"2", "35"}, {"1", ""}, {"1", "41"}, {"", "x"}});
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  }
  std::string Dump(const std::string& python, const std::string& file) {
    WriteFile("dump.py", kDump);
    EXPECT_EQ(std::system((python + " " + dir + "/dump.py " + work + "/" + file + " " + dir + "/dump.txt").c_str()), 0);
    return ReadFile("dump.txt");
  }
};

TEST_F(WorkbookRun, SimpleAndCrossTablesAsNumbersWithCharts) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  // Without the setting: the result file alone.
  const std::string keys = "S3<ENTER><ENTER>3<ENTER><F6><F10><ENTER><ESC>y";
  TavroRun plain = Run(keys);
  EXPECT_EQ(plain.exitCode, 0);
  const std::string text = ReadFile("work/RESULT.TXT");
  EXPECT_FALSE(Exists("work/RESULT.XLSX"));

  WriteFile("prog/TAVSET.INI", "RESULTXLSX=1\r\n");
  TavroRun r = Run(keys);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.TXT"), text);   // the result file as it always is
  EXPECT_EQ(Dump(python, "RESULT.XLSX"),
            U8(u8"sheet Q1 性別 charts 1\n"
               u8"単純集計：無加工   / ID = 1-5||\n"
               u8"項目 1)性別||\n"
               u8"空のデータ数|1|\n"
               u8"||\n"
               u8"データ|カウント|％\n"
               u8"1|3|75\n"
               u8"2|1|25\n"
               u8"sheet Q2 年齢 charts 1\n"
               u8"単純集計：無加工   / ID = 1-5||\n"
               u8"項目 2)年齢||\n"
               u8"空のデータ数|1|\n"
               u8"||\n"
               u8"データ|カウント|％\n"
               u8"20|1|25\n"
               u8"35|1|25\n"
               u8"41|1|25\n"
               u8"x|1|25\n"));
  EXPECT_FALSE(Exists("work/RESULT.$$Y"));

  // A cross tabulation by the batch command: the key's items in columns, a mean
  // item's statistics after the count.
  WriteFile("work/sets.txt", "1\r\n3\r\n2\r\n5\r\n1\r\n/NEXT\r\n/END\r\n");
  TavroRun cross = Run("", {"crosstab", "SAMPLE.DSN", "--script", "sets.txt", "--out", "CROSS.CSV"});
  EXPECT_EQ(cross.exitCode, 0) << cross.stderrText;
  EXPECT_EQ(Dump(python, "CROSS.XLSX"),
            U8(u8"sheet セット1 charts 0\n"
               u8"項目  1 : [   1]性別 集計方法：無加工||||||||||\n"
               u8"項目  2 : [   2]年齢 集計方法：合計・平均  空データ:無効 として処理||||||||||\n"
               u8"||||||||||\n"
               u8"性別|カウント|％|無効データ数|有効データ数|最大値|最小値|合計|平均|分散|標準偏差\n"
               u8"|1|20|1|0|0|0|0|0|0|0\n"
               u8"1|3|60|1|2|41|20|61|30.5|220.5|14.8492424049175\n"
               u8"2|1|20|0|1|35|35|35|35|0|0\n"));
}

}  // namespace
