// A CSV export of the examples read by other software: Python's csv module and
// LibreOffice (headless) must see the values the records hold, and the file
// LibreOffice saves must import back. Skipped where the programs are missing.
#include <cstdlib>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Record;

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class SpreadsheetRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    for (const char* f : {"SAMPLE.DSN", "SAMPLE.ANS", "SAMPLE.PTR"})
      CopyFromSource(std::string("examples/data/") + f, std::string("work/") + f);
  }
  std::vector<Record> Records() {
    return fixture::ReadBack(ReadFile("work/SAMPLE.ANS"), ReadFile("work/SAMPLE.PTR"), 12);
  }
  // The rows of a CSV file as Python's csv module reads it (Shift-JIS).
  std::vector<Record> PythonRows(const std::string& rel) {
    WriteFile("rows.py",
              "import csv, sys\n"
              "with open(sys.argv[1], encoding='cp932', newline='') as f, "
              "open(sys.argv[2], 'w', encoding='cp932', newline='') as out:\n"
              "    for row in csv.reader(f):\n"
              "        out.write('\\x1f'.join(row) + '\\x1e')\n");
    std::string cmd = "python3 " + dir + "/rows.py " + dir + "/" + rel + " " + dir + "/rows.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<Record> rows;
    std::string all = ReadFile("rows.txt");
    size_t start = 0;
    for (size_t end; (end = all.find('\x1e', start)) != std::string::npos; start = end + 1) {
      Record r;
      std::string line = all.substr(start, end - start);
      size_t from = 0;
      for (size_t sep; (sep = line.find('\x1f', from)) != std::string::npos; from = sep + 1)
        r.push_back(line.substr(from, sep - from));
      r.push_back(line.substr(from));
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(SpreadsheetRun, OtherSoftwareReadsTheExportAndLibreOfficesCopyImportsBack) {
  if (!Have("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 300u);
  TavroRun r = Run("34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(PythonRows("work/SAMPLE.CSV"), records);

  if (!Have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  // Shift-JIS is character set 64 of LibreOffice's CSV filter; a profile of the
  // test's own keeps parallel runs apart.
  std::string cmd = "cd " + work + " && soffice -env:UserInstallation=file://" + dir +
                    "/profile --headless --infilter=CSV:44,34,64,1 "
                    "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,64,1' --outdir " + dir +
                    "/calc SAMPLE.CSV >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(Exists("calc/SAMPLE.csv"));
  EXPECT_EQ(PythonRows("calc/SAMPLE.csv"), records);

  // LibreOffice ends its lines with LF alone and writes empty cells bare; the
  // import takes the file as it is. One value changed as in the spreadsheet.
  std::string calc = ReadFile("calc/SAMPLE.csv");
  ASSERT_EQ(calc.substr(0, 5), "2,50,");
  WriteFile("work/CALC.CSV", "2,99," + calc.substr(5));
  std::vector<Record> edited = records;
  edited[0][1] = "99";
  const std::string dsn = ReadFile("work/SAMPLE.DSN");
  TavroRun back = Run("35<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>CALC.CSV<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y");
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(Records(), edited);
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), dsn);
}

}  // namespace
