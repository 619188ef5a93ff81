// The two printouts run headless over a small file set on a scratch D: drive,
// the printer a file: ESC between items and records, the closing string on
// every way out, and the messages of a data printout that cannot start.
#include <filesystem>

#include "core/design_file.h"
#include "print/data_printout.h"
#include "print/definition_printout.h"
#include "print/print_job.h"
#include "tests/core/data_files_fixture.h"
#include "ui/printer_output.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

int gStep = 0, gEscAt = -1;

void PressEscAt() {
  if (++gStep == gEscAt) PushKeyPress(SpecialKey(PcKey::kEsc));
}

class PrintoutRun : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    Put("T.DSN", Crlf({"T", "2", "A", "B", "\x01 \x02N\x06" "12\x07\x08\x09", "\x01 \x02N\x06\x07\x08\x09", "5", "25",
                       "5", ",", "", ""}));
    Put("T.ANS", "x,y,*****\r\nz,w,*****\r\n");
    Put("T.PTR", Pointers({0, 11}));
    Environment.targetPath = "D:\\T.DSN";
    LoadDesign();
    ASSERT_EQ(Definition.itemCount, 2);
    printer = dir + "/PRN.OUT";
    InstallSettings.printerSink = printer;
    SetPrintStepObserver(PressEscAt);
    gStep = 0;
    gEscAt = -1;
  }
  void TearDown() override {
    SetPrintStepObserver(nullptr);
    PrinterClose();
    FlushKeys();
    DataFilesTest::TearDown();
  }
  std::string Printed() const { return Get("PRN.OUT"); }

  std::string printer;
};

const char kCheck[] = "\x1B\x45\x1C\x43";  // PCODE0, sent by the printer check

// The data settings as they stand (first 1, last 2, width 7), printer width 80,
// then the key that starts the printout.
const char kDataKeys[] = "<ENTER><ENTER><ENTER><BS><BS>80<ENTER><ENTER>";

TEST_F(PrintoutRun, EscBetweenRecordsStillSendsTheClosingString) {
  // Steps: the block (1), record 1 (2), record 2 (3).
  const std::string header = "          A       B       \r\n";
  const std::string first = "       1] x       y       \r\n";
  struct Case {
    int escAt;
    std::string printed;
  } cases[] = {
      {1, std::string(kCheck) + "\x0C"},
      {3, kCheck + header + first + "\x0C"},
      {-1, kCheck + header + first + "       2] z       w       \r\n\r\n\x0C"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(printer);
    gStep = 0;
    gEscAt = c.escAt;
    Keys(kDataKeys);
    PrintData();
    EXPECT_EQ(Printed(), c.printed) << "ESC at step " << c.escAt;
  }
}

TEST_F(PrintoutRun, EscBetweenItemsOfTheDefinition) {
  // The closing string is the one of the settings, sent as it stands.
  InstallSettings.printerCode[9] = "\x0D\x0C";
  const std::string head = std::string(kCheck) + "\x1B\x4B\x25\x55\x25\x21\x25\x24\x25\x6B\x4C\x3E\x1B\x45"
                           " = D:\\T.DSN\r\n\x1B\x4B\x25\x3F\x25\x24\x25\x48\x25\x6B\x1B\x45   = T\r\n";
  // Name width 5: "A" and four 0xA5, one blank; then 12 + 9 blanks.
  const std::string item1 = "   1] A\xA5\xA5\xA5\xA5 " + std::string(21, ' ') + "\r\n";
  // Steps: items 1 and 2 of each of the three lists.
  struct Case {
    int escAt;
    std::string printed;
  } cases[] = {
      {1, head + "\x0D\x0C"},
      {2, head + item1 + "\x0D\x0C"},
      // The second list has printed item 1 when ESC comes before item 2.
      {4, head + item1 + "   2] B\xA5\xA5\xA5\xA5 " + std::string(21, ' ') + "\r\n\r\n" +
              "\x1B\x4B\x46\x7E\x4E\x4F\x40\x29\x38\x42\x49\x55\x24\x2D\x39\x60\x4C\x5C\x1B\x45  " +
              "\r\n     1] A\xA5\xA5\xA5\xA5 12\x0D\x0C"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(printer);
    gStep = 0;
    gEscAt = c.escAt;
    Keys("y<ENTER>");
    PrintDefinition();
    EXPECT_EQ(Printed(), c.printed) << "ESC at step " << c.escAt;
  }
}

// A printout that does not start sends nothing at all, not even the check.
TEST_F(PrintoutRun, DataPrintoutsThatCannotStart) {
  // No records: message 10.
  Put("T.PTR", "");
  PrintData();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"データファイルが空っぽです。"));

  // The answer file cannot be opened: message 9, after the settings.
  Put("T.PTR", Pointers({0, 11}));
  std::filesystem::remove(dir + "/T.ANS");
  std::filesystem::create_directory(dir + "/T.ANS");
  Keys(kDataKeys);
  PrintData();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, U8(u8"データファイルをオープンできません。"));
  EXPECT_FALSE(Has("PRN.OUT"));
}

}  // namespace
