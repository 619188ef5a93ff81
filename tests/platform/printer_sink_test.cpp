// The printer sinks: where the byte stream goes, and the decoded forms a printer
// of today can print.
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer_sink.h"
#include "tests/platform/dos_test_util.h"

namespace {

PrinterCodes DefaultCodes() {
  PrinterCodes c;
  c.code[0] = "\x1B\x45\x1C\x43";
  c.code[1] = "\x1B\x4B";
  c.code[2] = "\x1B\x45";
  c.code[9] = "\x0C";
  return c;
}

int64_t RealMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class PrinterSinkTest : public DosScratch {
 protected:
  std::unique_ptr<PrinterSink> Open(const std::string& value, const PrinterCodes& codes = DefaultCodes()) {
    PrinterSinkName name;
    EXPECT_TRUE(ParsePrinterSink(value, name)) << value;
    std::string why;
    auto sink = OpenPrinterSink(name, codes, &why);
    EXPECT_NE(sink, nullptr) << why;
    return sink;
  }
  // Writes everything, waiting while the sink is busy (at most a few seconds).
  static void WriteAll(PrinterSink& sink, const std::string& bytes) {
    size_t done = 0;
    int64_t until = RealMs() + 5000;
    while (done < bytes.size() && RealMs() < until) {
      size_t k = sink.Write(bytes.data() + done, bytes.size() - done);
      done += k;
      if (k == 0) sink.WaitWritable(20);
    }
    ASSERT_EQ(done, bytes.size());
  }
  static void End(PrinterSink& sink) {
    sink.EndOutput();
    int64_t until = RealMs() + 5000;
    while (!sink.Finished(20) && RealMs() < until) {
    }
  }
};

TEST_F(PrinterSinkTest, NamesInTheSettingsFile) {
  PutDir("SUB");
  struct Case {
    std::string value;
    bool ok;
    PrinterSinkKind kind;
    std::string target;
  } cases[] = {
      {"|lp -d raw -o raw", true, PrinterSinkKind::kCommand, "lp -d raw -o raw"},
      {"  | cat >out.bin  ", true, PrinterSinkKind::kCommand, "cat >out.bin"},
      {"|", false, PrinterSinkKind::kCommand, ""},
      {"", false, PrinterSinkKind::kFile, ""},
      {"/tmp/print.out", true, PrinterSinkKind::kFile, "/tmp/print.out"},
      {"/dev/null", true, PrinterSinkKind::kDevice, "/dev/null"},
      {"/dev/usb/lp9", true, PrinterSinkKind::kDevice, "/dev/usb/lp9"},
      {"text:/tmp/print.txt", true, PrinterSinkKind::kText, "/tmp/print.txt"},
      {"TEXT: /tmp/print.txt", true, PrinterSinkKind::kText, "/tmp/print.txt"},
      {"pdf:/tmp/print.pdf", true, PrinterSinkKind::kPdf, "/tmp/print.pdf"},
      {"file:/tmp/x", true, PrinterSinkKind::kFile, "/tmp/x"},
      {"text:", false, PrinterSinkKind::kText, ""},
      // DOS paths are the program's own: D: is the working folder.
      {"D:\\SUB\\PRN.OUT", true, PrinterSinkKind::kFile, Host("SUB") + "/PRN.OUT"},
      {"text:prn.txt", true, PrinterSinkKind::kText, Host("PRN.TXT")},
      {"Q:\\PRN.OUT", false, PrinterSinkKind::kFile, ""},
  };
  for (const Case& c : cases) {
    PrinterSinkName name;
    EXPECT_EQ(ParsePrinterSink(c.value, name), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_EQ(name.kind, c.kind) << c.value;
    EXPECT_EQ(name.target, c.target) << c.value;
  }
}

TEST_F(PrinterSinkTest, FileSinkAppendsPrintouts) {
  std::string path = Host("PRINTER.OUT");
  PutFile("PRINTER.OUT", "old\r\n");
  for (const char* printout : {"AB\x1B\x4B\x30\x21\x1B\x45\r\n", "\x0C"}) {
    auto sink = Open(path);
    ASSERT_NE(sink, nullptr);
    WriteAll(*sink, printout);
    End(*sink);
  }
  EXPECT_EQ(HostBytes("PRINTER.OUT"), "old\r\nAB\x1B\x4B\x30\x21\x1B\x45\r\n\x0C");
}

// A sink that cannot be opened is either one to wait for (a printer that is
// not ready) or one that will never open, which the user must be told of.
TEST_F(PrinterSinkTest, SinksThatWillNeverOpenAreToldFromOnesNotReadyYet) {
  PutDir("RO");
  chmod(Host("RO").c_str(), 0555);
  PutDir("DIR");
  ASSERT_EQ(mkfifo(Host("LP").c_str(), 0600), 0);
  struct Case {
    std::string value;
    bool lasting;
  } cases[] = {
      {Host("NONE") + "/PRN.OUT", true},
      {"text:" + Host("NONE") + "/PRN.TXT", true},
      {"pdf:" + Host("NONE") + "/PRN.PDF", true},
      {"file:" + Host("DIR"), true},            // a folder is no file
      {Host("LP"), false},                      // a FIFO without a reader yet
      {"/dev/usb/tavro-no-such-lp", false},     // a printer unplugged or off
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (geteuid() != 0) all.push_back({"text:" + Host("RO") + "/PRN.TXT", true});  // root writes anyway
  for (const Case& c : all) {
    PrinterSinkName name;
    ASSERT_TRUE(ParsePrinterSink(c.value, name)) << c.value;
    if (name.kind == PrinterSinkKind::kPdf && !PdfSinkAvailable()) continue;
    std::string why;
    bool lasting = !c.lasting;
    EXPECT_EQ(OpenPrinterSink(name, DefaultCodes(), &why, &lasting), nullptr) << c.value;  // and it did not hang
    EXPECT_EQ(lasting, c.lasting) << c.value << ": " << why;
    EXPECT_FALSE(why.empty()) << c.value;
  }
  EXPECT_FALSE(HostExists("NONE"));
}

TEST_F(PrinterSinkTest, CommandGetsTheByteStream) {
  std::string out = Host("OUT.BIN");
  auto sink = Open("|cat >'" + out + "'");
  ASSERT_NE(sink, nullptr);
  // More than a pipe holds, so the sink has to wait for the command.
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);
  WriteAll(*sink, bytes);
  End(*sink);
  EXPECT_EQ(HostBytes("OUT.BIN"), bytes);
}

TEST_F(PrinterSinkTest, CommandThatDoesNotReadStaysUndrainedAndIsStoppedWhenAbandoned) {
  auto sink = Open("|sleep 30");
  ASSERT_NE(sink, nullptr);
  ASSERT_EQ(sink->Write("\x1B\x45\x1C\x43", 4), 4u);
  poll(nullptr, 0, 100);
  EXPECT_FALSE(sink->Drained());
  EXPECT_TRUE(sink->Alive());
  int64_t t0 = RealMs();
  sink->Abandon();
  sink->EndOutput();
  EXPECT_TRUE(sink->Finished(3000));
  EXPECT_LT(RealMs() - t0, 3000);
}

TEST_F(PrinterSinkTest, CommandThatEndedTakesNothing) {
  auto sink = Open("|exit 0");
  ASSERT_NE(sink, nullptr);
  poll(nullptr, 0, 200);
  std::string bytes(100000, 'x');
  size_t taken = 0;
  for (int i = 0; i < 20; ++i) {
    taken += sink->Write(bytes.data(), bytes.size());
    sink->WaitWritable(10);
  }
  EXPECT_EQ(taken, 0u);
  EXPECT_FALSE(sink->Alive());
  EXPECT_FALSE(sink->Drained());  // a printer check must not pass
}

// How a command ended is kept for the report: its exit status or signal and the
// first line of its error output (a print queue that does not exist).
TEST_F(PrinterSinkTest, CommandOutcome) {
  struct Case {
    std::string command;
    int exitStatus, signal;
    std::string errorLine;
  } cases[] = {
      {"cat >/dev/null", 0, 0, ""},
      {"cat >/dev/null; printf '\\n  lp: The printer or class does not exist.\\r\\nmore\\n' >&2; exit 3", 3, 0,
       "lp: The printer or class does not exist."},
      {"cat >/dev/null; kill -9 $$", -1, 9, ""},
      {"tavro-no-such-command-here", 127, 0, "sh: 1: tavro-no-such-command-here: not found"},
  };
  for (const Case& c : cases) {
    auto sink = Open("|" + c.command);
    ASSERT_NE(sink, nullptr);
    sink->Write("x\r\n", 3);  // a command that has already ended takes nothing: that is fine here
    End(*sink);
    PrinterSink::Outcome o = sink->Result();
    EXPECT_EQ(o.exitStatus, c.exitStatus) << c.command;
    EXPECT_EQ(o.signal, c.signal) << c.command;
    EXPECT_EQ(o.errorLine, c.errorLine) << c.command;
  }
}

// The decoded text form: streams as printing and tabulation send them.
TEST_F(PrinterSinkTest, TextSinkPrintsWhatThePrinterWould) {
  PrinterCodes eject = DefaultCodes();
  eject.code[9] = "\x1B\x50";  // a page eject of two bytes
  // Codes whose bytes are also text: 0x40 is the first byte of 性 in JIS.
  PrinterCodes atCheck = DefaultCodes();
  atCheck.code[0] = "@";
  atCheck.code[3] = "SA";
  struct Case {
    const char* name;
    std::string stream;
    std::string text;  // UTF-8
    PrinterCodes codes = DefaultCodes();
  } cases[] = {
      {"kanji between the mode codes, pages",
       "\x1B\x45\x1C\x43" "AB\x1B\x4B\x30\x21\x24\x22\x1B\x45" "C\r\n\r\n\x0C" "x\r\n",
       Utf8(u8"AB亜あC\n\n\fx\n\f")},
      {"the mode stays over a line end", "\x1B\x4B\x30\x21\r\n\x30\x21\x1B\x45!\r\n", Utf8(u8"亜\n亜!\n\f")},
      {"half-width katakana and trailing blanks", "\xB1\xB2 ab   \r\n", Utf8(u8"ｱｲ ab\n\f")},
      {"CR alone prints over the line", "abc\rX\r\n", Utf8(u8"Xbc\n\f")},
      {"over half of a double-byte character", "\x1B\x4B\x30\x21\x1B\x45\rx\r\n", Utf8(u8"x\n\f")},
      {"printer commands print nothing", "\x1BQa\x1C" "Cb\x07\x01" "c\r\n", Utf8(u8"abc\n\f")},
      {"a pair cut by a control code", "\x1B\x4B\x30\r\n\x1B\x45", Utf8(u8"〓\n\f")},
      {"a configured eject", "p1\r\n\x1B\x50p2\r\n", Utf8(u8"p1\n\fp2\n\f"), eject},
      {"empty pages are sheets too", "\x0C\x0C", Utf8(u8"\f\f")},
      {"an unfinished line ends the printout", "end", Utf8(u8"end\n\f")},
      {"nothing printed, nothing written", "\x1B\x45\x1C\x43", Utf8(u8"")},
      {"tab", "a\tb\r\n", Utf8(u8"a       b\n\f")},
      // The stream is read in the mode the printer is in: a pair in double-byte
      // mode is a character whatever code its bytes spell, and only PCODE2 ends
      // the mode; PCODE3..8, which nothing sends, are text.
      {"a code inside a kanji run", "\x1B\x4B@-JL\x1B\x45\r\n", Utf8(u8"性別\n\f"), atCheck},
      {"an unsent code in the text", "D:\\SAMPLE.DSN\r\n", Utf8(u8"D:\\SAMPLE.DSN\n\f"), atCheck},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      std::string rel = "T" + std::to_string(n++) + ".TXT";
      auto sink = Open("text:" + Host(rel), c.codes);
      ASSERT_NE(sink, nullptr);
      if (byteByByte) {
        for (char b : c.stream) WriteAll(*sink, std::string(1, b));
      } else {
        WriteAll(*sink, c.stream);
      }
      End(*sink);
      sink.reset();
      EXPECT_EQ(HostBytes(rel), c.text) << c.name << (byteByByte ? " (byte by byte)" : "");
    }
  }
}

TEST_F(PrinterSinkTest, TextSinkAppendsEachPrintoutOnNewPages) {
  std::string path = "text:" + Host("P.TXT");
  for (const char* printout : {"one\r\n", "\x1B\x4B\x49\x3D\x1B\x45\r\n\x0C"}) {
    auto sink = Open(path);
    ASSERT_NE(sink, nullptr);
    WriteAll(*sink, printout);
    End(*sink);
  }
  EXPECT_EQ(HostBytes("P.TXT"), Utf8(u8"one\n\f表\n\f"));
}

TEST_F(PrinterSinkTest, PdfSinkWritesPagesWithJapanese) {
  if (!PdfSinkAvailable()) GTEST_SKIP() << "built without cairo";
  std::string stream;
  for (int line = 0; line < 80; ++line)  // more lines than a sheet holds: two sheets
    stream += "L" + std::to_string(line) + " \x1B\x4B\x30\x21\x24\x22\x1B\x45\r\n";
  stream += "\x0C" "last\r\n";
  auto sink = Open("pdf:" + Host("P.PDF"));
  ASSERT_NE(sink, nullptr);
  WriteAll(*sink, stream);
  EXPECT_FALSE(HostExists("P.PDF"));  // it appears only when complete
  End(*sink);
  sink.reset();
  std::string pdf = HostBytes("P.PDF");
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_FALSE(HostExists("P.PDF.part"));
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3u);
  // Where poppler and a Japanese font are at hand, read the text back.
  if (system("command -v pdftotext >/dev/null 2>&1 && fc-list :lang=ja | grep -q .") == 0) {
    std::string cmd = "pdftotext -layout '" + Host("P.PDF") + "' '" + Host("P.TXT") + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::string text = HostBytes("P.TXT");
    EXPECT_NE(text.find(Utf8(u8"L0 亜あ")), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("last"), std::string::npos);
  }
}

// A data printout's block runs over several sheets: each sheet begins with the
// column heading. ASCII comes from a Latin font, so that "\\" is a backslash and
// the "<" of a cut answer cannot be read as く.
TEST_F(PrinterSinkTest, PdfSheetsRepeatTheRunningHeading) {
  if (!PdfSinkAvailable()) GTEST_SKIP() << "built without cairo";
  if (system("command -v pdftotext >/dev/null 2>&1 && command -v pdffonts >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  const std::string heading = "          名前    年齢";  // Shift-JIS, as the printout has it
  const std::string headingStream = "          \x1B\x4BL>A0\x1B\x45    \x1B\x4BG/Np\x1B\x45\r\n";
  auto sink = Open("pdf:" + Host("P.PDF"));
  ASSERT_NE(sink, nullptr);
  WriteAll(*sink, "D:\\SAMPLE.DSN\r\n" + headingStream);
  sink->SetRunningHeading(heading);
  for (int id = 1; id <= 120; ++id) {
    char line[64];
    snprintf(line, sizeof line, "%8d] ABCDEF<  %d\r\n", id, 20 + id % 50);
    WriteAll(*sink, line);
  }
  sink->SetRunningHeading("");
  WriteAll(*sink, "\r\nend\r\n");
  End(*sink);
  sink.reset();

  std::string cmd = "pdftotext -layout '" + Host("P.PDF") + "' '" + Host("P.TXT") + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string text = HostBytes("P.TXT");
  std::vector<std::string> pages;
  for (size_t start = 0, ff; start < text.size(); start = ff + 1) {
    ff = text.find('\f', start);
    if (ff == std::string::npos) ff = text.size();
    pages.push_back(text.substr(start, ff - start));
  }
  while (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  ASSERT_GE(pages.size(), 3u) << text;
  const std::string shownHeading = Utf8(u8"名前");
  EXPECT_EQ(pages[0].find("D:\\SAMPLE.DSN"), 0u) << pages[0].substr(0, 80);
  for (size_t p = 1; p < pages.size(); ++p) {
    size_t first = pages[p].find_first_not_of(" \n");
    std::string firstLine = pages[p].substr(first, pages[p].find('\n', first) - first);
    EXPECT_EQ(firstLine.find(shownHeading), 0u) << "sheet " << p + 1 << ": " << firstLine;
    EXPECT_NE(firstLine.find(Utf8(u8"年齢")), std::string::npos) << "sheet " << p + 1 << ": " << firstLine;
  }
  // Each record once, the heading nowhere after the block.
  for (int id : {1, 60, 120}) {
    std::string mark = std::to_string(id) + "] ABCDEF<";
    EXPECT_NE(text.find(mark), std::string::npos) << mark;
  }
  EXPECT_EQ(pages.back().find(shownHeading, pages.back().find("120] ")), std::string::npos);

  cmd = "pdffonts '" + Host("P.PDF") + "' >'" + Host("FONTS.TXT") + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string fonts = HostBytes("FONTS.TXT");
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  if (system("fc-list :lang=ja | grep -q .") == 0) {
    EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
  }
}

TEST_F(PrinterSinkTest, PdfOfAnEmptyPrintoutLeavesTheLastOne) {
  if (!PdfSinkAvailable()) GTEST_SKIP() << "built without cairo";
  PutFile("P.PDF", "previous");
  auto sink = Open("pdf:" + Host("P.PDF"));
  ASSERT_NE(sink, nullptr);
  WriteAll(*sink, "\x1B\x45\x1C\x43");
  End(*sink);
  sink.reset();
  EXPECT_EQ(HostBytes("P.PDF"), "previous");
  EXPECT_FALSE(HostExists("P.PDF.part"));
}

}  // namespace
