// The byte path to the printer: what reaches the sink, and the printer check's
// notice on the bottom row.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/printer_sink.h"
#include "tests/ui/ui_test_support.h"
#include "ui/printer_output.h"

namespace {

int64_t RealMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class PrinterOutputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/printertest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    out_ = dir_ + "/out.bin";
    InstallSettings.printerSink = out_;
  }
  void TearDown() override {
    PrinterClose();
    SetScreenDumpPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Printed() {
    PrinterClose();
    return Bytes(out_);
  }
  // Something to be covered by the notice and brought back.
  void FillBottomRow() {
    for (int x = 1; x <= 80; ++x) {
      gScreen.chars[CellIndex(x, 25)] = static_cast<uint16_t>('a' + x % 26);
      gScreen.attrs[CellIndex(x, 25)] = static_cast<uint16_t>(0x21 + (x % 7) * 0x20);
    }
    PutText(30, 25, "印刷");
    std::copy_n(gScreen.chars, kScreenCells, before_chars_);
    std::copy_n(gScreen.attrs, kScreenCells, before_attrs_);
  }
  void ExpectScreenUnchanged() {
    for (int i = 0; i < kScreenCells; ++i) {
      ASSERT_EQ(gScreen.chars[i], before_chars_[i]) << "cell " << i;
      ASSERT_EQ(gScreen.attrs[i], before_attrs_[i]) << "cell " << i;
    }
  }
  std::string dir_, out_;
  uint16_t before_chars_[kScreenCells], before_attrs_[kScreenCells];
};

TEST_F(PrinterOutputTest, JisOfShiftJis) {
  struct Case {
    uint8_t lead, trail;
    uint16_t jis;
  } cases[] = {
      {0x88, 0x9F, 0x3021},  // the first level-1 kanji
      {0x82, 0xA0, 0x2422},  // a trail byte of 0x9F and above: odd row
      {0x81, 0x40, 0x2121},  // the ideographic space
      {0x81, 0x7E, 0x215F},  // the last trail byte before the gap at 0x7F
      {0x81, 0x80, 0x2160},  // after the gap
      {0x81, 0x9E, 0x217E},
      {0x9F, 0xFC, 0x5E7E},
      {0xE0, 0x40, 0x5F21},  // lead bytes from 0xE0 continue after 0x9F
      {0xEA, 0xA4, 0x7426},  // the last character of level 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(JisOf(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << " " << int(c.trail);
}

TEST_F(PrinterOutputTest, PrinterSettingKeepsItsCaseAndMayBeQuoted) {
  struct Case {
    std::string line;
    Text value;
  } cases[] = {
      {"PRINTER=|lp -d Raw -o raw ; the office printer", "|lp -d Raw -o raw"},
      {"printer = text:/Home/U/Print.txt", "text:/Home/U/Print.txt"},
      {"PRINTER=\"|iconv -f CP932 -t UTF-8; cat\" >x ; comment", "|iconv -f CP932 -t UTF-8; cat"},
      {"PRINTER=\"", "\""},
      {"PRINTER=", ""},
  };
  for (const Case& c : cases) {
    ResetInstallSettings();
    ApplyInstallSettings(c.line + "\r\n");
    EXPECT_EQ(InstallSettings.printerSink, c.value) << c.line;
  }
}

TEST_F(PrinterOutputTest, PrintTextSwitchesModesAroundDoubleByteRuns) {
  struct Case {
    const char* name;
    Text text;
    std::string bytes;
  } cases[] = {
      {"letters, two kanji, a letter", "AB亜あC", "AB\x1B\x4B\x30\x21\x24\x22\x1B\x45" "C"},
      {"ending in kanji switches back", "AB亜", "AB\x1B\x4B\x30\x21\x1B\x45"},
      {"kanji only", "亜あ", "\x1B\x4B\x30\x21\x24\x22\x1B\x45"},
      {"half-width katakana are single bytes", "ｱ亜ｲ", "\xB1\x1B\x4B\x30\x21\x1B\x45\xB2"},
      {"a lone lead byte at the end is left out", "A\x88", "A"},
      {"runs", "a亜b亜", "a\x1B\x4B\x30\x21\x1B\x45" "b\x1B\x4B\x30\x21\x1B\x45"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out_);
    ASSERT_TRUE(PrintText(c.text)) << c.name;
    EXPECT_EQ(Printed(), c.bytes) << c.name;
  }
}

TEST_F(PrinterOutputTest, EmptyTextSendsNothingAndOpensNothing) {
  EXPECT_TRUE(PrintText(""));
  EXPECT_TRUE(PrinterOut(""));
  PrinterClose();
  EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST_F(PrinterOutputTest, ModeCodesComeFromTheSettings) {
  ApplyInstallSettings("PCODE1=#1C\"&\"\r\nPCODE2=#1C\".\"\r\n");
  ASSERT_TRUE(PrintText("x表"));
  ASSERT_TRUE(PrinterOut("\r\n"));
  EXPECT_EQ(Printed(), "x\x1C&\x49\x3D\x1C.\r\n");
}

TEST_F(PrinterOutputTest, PrintoutsAreAppended) {
  ASSERT_TRUE(PrinterOut("one\r\n"));
  PrinterClose();
  ASSERT_TRUE(PrinterOut("two\r\n"));
  EXPECT_EQ(Printed(), "one\r\ntwo\r\n");
}

TEST_F(PrinterOutputTest, CheckWithAReadyPrinterSendsTheCheckCodeAndRestoresTheRow) {
  FillBottomRow();
  Keys("");  // no key may be needed
  ASSERT_TRUE(PrinterCheck());
  ExpectScreenUnchanged();
  ASSERT_TRUE(PrintText("A"));
  EXPECT_EQ(Printed(), "\x1B\x45\x1C\x43" "A");
}

TEST_F(PrinterOutputTest, CheckThroughACommandThatReads) {
  InstallSettings.printerSink = "|cat >" + out_;
  FillBottomRow();
  Keys("");
  ASSERT_TRUE(PrinterCheck());
  ExpectScreenUnchanged();
  ASSERT_TRUE(PrintText("亜\r\n"));
  PrinterClose();  // waits for the command
  EXPECT_EQ(Bytes(out_), "\x1B\x45\x1C\x43\x1B\x4B\x30\x21\x1B\x45\r\n");
}

// The notice blinks while the command does not read; ESC leaves, also when keys
// other than ESC come first, and the command is stopped.
TEST_F(PrinterOutputTest, CheckWithABlockedCommandShowsTheNoticeUntilEsc) {
  std::string dump = dir_ + "/screen.txt";
  SetScreenDumpPath(dump);
  InstallSettings.printerSink = "|sleep 30";
  FillBottomRow();
  Keys("<DUMP>a<ENTER><ESC>");
  int64_t t0 = RealMs();
  EXPECT_FALSE(PrinterCheck());
  ExpectScreenUnchanged();
  // The keys typed during the wait before ESC are for the screen after it.
  EXPECT_EQ(TakePendingKeys(), "a\r");
  // Given up: the rest of this printout goes nowhere and waits for nothing.
  EXPECT_FALSE(PrintText("A"));
  EXPECT_FALSE(PrinterOut("\x0C"));
  PrinterClose();
  EXPECT_LT(RealMs() - t0, 5000);

  std::string screen = Bytes(dump);
  std::string row25 = screen.substr(0, screen.find(std::string(80, '=')));
  row25 = row25.substr(row25.rfind('\n', row25.size() - 2) + 1);
  EXPECT_EQ(row25, U8(u8"    プリンターチェック") + std::string(58, ' ') + "\n");
}

// A display that keeps what the bottom row looked like when it was last shown,
// and the message row at every beep (a message box beeps once it is up).
class RecordingDisplay : public Display {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void Present() override {
    ++presents;
    for (int x = 1; x <= 80; ++x) {
      chars[x - 1] = gScreen.chars[CellIndex(x, 25)];
      attrs[x - 1] = gScreen.attrs[CellIndex(x, 25)];
    }
  }
  void Suspend() override {}
  void Resume() override {}
  void Beep() override { messages.push_back(ScreenText(std::min(promptBase - 1, screenRows - 2) + 1)); }
  bool IsHeadless() const override { return false; }
  static inline int presents = 0;
  static inline uint16_t chars[80] = {}, attrs[80] = {};
  static inline std::vector<std::string> messages;
};

class PrinterReportTest : public PrinterOutputTest {
 protected:
  void SetUp() override {
    PrinterOutputTest::SetUp();
    SetCurrentDisplay(std::make_unique<RecordingDisplay>());
    RecordingDisplay::presents = 0;
    RecordingDisplay::messages.clear();
  }
  void TearDown() override {
    SetCurrentDisplay(MakeNullDisplay());
    PrinterOutputTest::TearDown();
  }
  static std::string Messages() {
    std::string all;
    for (const std::string& m : RecordingDisplay::messages) all += m + "\n";
    return all;
  }
};

// A device or FIFO that is not ready yet (no reader) keeps the blinking notice
// until ESC; once it has a reader, the next printout goes through.
TEST_F(PrinterReportTest, TheNoticeBlinksWhileTheFifoHasNoReader) {
  std::string fifo = dir_ + "/lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  InstallSettings.printerSink = fifo;
  FillBottomRow();
  Keys("<ESC>");
  EXPECT_FALSE(PrinterCheck());
  ExpectScreenUnchanged();
  // Nothing to report but that the user gave the printout up: it was a printer not ready.
  ASSERT_EQ(RecordingDisplay::messages.size(), 1u) << Messages();
  EXPECT_NE(Messages().find(U8(u8"印刷を中止しました。")), std::string::npos) << Messages();
  ASSERT_GT(RecordingDisplay::presents, 0);
  Text notice = "プリンターチェック";
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(RecordingDisplay::attrs[x - 1], 227) << x;
    bool inNotice = x >= 5 && x < 5 + static_cast<int>(notice.size());
    if (!inNotice) {
      EXPECT_EQ(RecordingDisplay::chars[x - 1], 0) << x;
    }
  }
  EXPECT_NE(RecordingDisplay::chars[4], 0);
  PrinterClose();

  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Keys("");
  EXPECT_TRUE(PrinterCheck());
  ASSERT_TRUE(PrintText("A"));
  PrinterClose();
  char buf[16];
  EXPECT_EQ(read(reader, buf, sizeof buf), 5);  // the check code and the letter
  close(reader);
}

// A sink that can never take the printout is reported at once, naming the sink
// and the error, and the printout ends as ESC would end it: no key is awaited.
TEST_F(PrinterReportTest, ASinkThatCanNeverPrintIsReportedAtOnce) {
  struct Case {
    Text sink;
    std::vector<std::string> shown;  // UTF-8 pieces of the message
  } cases[] = {
      {"text:" + dir_ + "/none/print.txt", {U8(u8"印刷できません text:"), "print.txt: " + std::string(strerror(ENOENT))}},
      {"pdf:" + dir_ + "/none/print.pdf", {U8(u8"印刷できません pdf:"), strerror(ENOENT)}},
      {dir_ + "/none/PRN.OUT", {U8(u8"印刷できません "), strerror(ENOENT)}},
      {"|false", {U8(u8"印刷できません |false: 終了コード 1")}},
      // Too long for the line: the middle of the name and of the error line give way.
      {"|tavro-no-such-print-command", {U8(u8"印刷できません |tavro-"), U8(u8": 終了コード 127 "), "not found"}},
      {"Q:\\PRN.OUT", {U8(u8"印刷できません Q:\\PRN.OUT: 送り先の指定が正しくありません")}},
  };
  for (const Case& c : cases) {
    if (c.sink.rfind("pdf:", 0) == 0 && !PdfSinkAvailable()) continue;
    SCOPED_TRACE(c.sink);
    RecordingDisplay::messages.clear();
    InstallSettings.printerSink = c.sink;
    FillBottomRow();
    Keys("");  // no key may be needed
    int64_t t0 = RealMs();
    EXPECT_FALSE(PrinterCheck());
    EXPECT_LT(RealMs() - t0, 3000);
    ExpectScreenUnchanged();
    ASSERT_EQ(RecordingDisplay::messages.size(), 1u) << Messages();
    for (const std::string& piece : c.shown) EXPECT_NE(Messages().find(piece), std::string::npos) << Messages();
    EXPECT_FALSE(PrintText("A"));  // the rest of the printout goes nowhere
    PrinterClose();
    EXPECT_EQ(RecordingDisplay::messages.size(), 1u) << Messages();  // and is not reported twice
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/none"));
}

// A command that reads the whole printout and then fails (a print queue that
// does not exist) is reported after the job with its exit status and the first
// line of its error output; one that succeeds says nothing.
TEST_F(PrinterReportTest, ACommandThatFailsAfterTheJobIsReported) {
  for (bool fails : {true, false}) {
    RecordingDisplay::messages.clear();
    InstallSettings.printerSink = fails ? "|cat >/dev/null; echo no such queue >&2; exit 3" : "|cat >/dev/null";
    Keys("");
    ASSERT_TRUE(PrinterCheck());
    ASSERT_TRUE(PrintText("亜\r\n"));
    EXPECT_EQ(Messages(), "");
    PrinterClose();
    if (!fails) {
      EXPECT_EQ(Messages(), "");
      continue;
    }
    ASSERT_EQ(RecordingDisplay::messages.size(), 1u) << Messages();
    EXPECT_NE(Messages().find(U8(u8"印刷できませんでした |cat >")), std::string::npos) << Messages();
    EXPECT_NE(Messages().find(U8(u8"終了コード 3  no such queue")), std::string::npos) << Messages();
  }
}

TEST_F(PrinterOutputTest, PrinterOutWaitsForACommandThatStopsReading) {
  // head takes a little, then the shell sits on the pipe without reading.
  InstallSettings.printerSink = "|head -c 10 >" + out_ + "; sleep 30";
  Keys("<ESC>");
  int64_t t0 = RealMs();
  EXPECT_FALSE(PrinterOut(std::string(1 << 20, 'x')));
  PrinterClose();
  EXPECT_LT(RealMs() - t0, 5000);
  EXPECT_EQ(Bytes(out_), std::string(10, 'x'));
}

}  // namespace
