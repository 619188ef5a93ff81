// The printer as a user meets it: a tabulation sent to the printer named in
// TAVSET.INI, the printer check's notice while the printer is not ready, and
// the decoded forms that any printer of today can take.
#include <time.h>

#include <cstdint>

#include "e2e_support.h"
#include "platform/printer_sink.h"

namespace {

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

int64_t RealMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class PrinterRun : public E2eTest {
 protected:
  // A survey of two items and three records, the target of the environment.
  void WriteSurvey() {
    std::vector<std::string> dsn{"テスト調査", "2", "名前", "年齢"};
    for (int i = 0; i < 2; ++i) dsn.push_back("\x01 \x02N\x06\x07\x08\x09");
    for (const char* l : {"5", "25", "5", ",", "", ""}) dsn.push_back(l);
    WriteFile("work/TEST.DSN", Crlf(dsn));
    std::string ans, ptr;
    for (const char* r : {"A,20,", "B,30,", "C,40,"}) {
      ptr += Le32(static_cast<uint32_t>(ans.size()));
      ans += std::string(r) + "*****\r\n";
    }
    WriteFile("work/TEST.ANS", ans);
    WriteFile("work/TEST.PTR", ptr);
    WriteFile("prog/TAVRO.DEF", Crlf({"D:\\", "D:\\TEST.DSN", "5", "", "1", ","}));
  }
  void UsePrinter(const std::string& value) { WriteFile("prog/TAVSET.INI", "PRINTER=" + value + "\r\n"); }

  // Main-menu S: sum and mean of item 2 over all records, to the printer; the
  // keys after the start of the run follow.
  static std::string MeanToPrinter(const std::string& after) {
    return "S51<BS>1<ENTER><ENTER>1<DOWN><F1><F10><ENTER>" + after;
  }
};

TEST_F(PrinterRun, BlockedCommandShowsTheNoticeUntilEsc) {
  WriteSurvey();
  UsePrinter("|sleep 30");
  int64_t t0 = RealMs();
  TavroRun r = Run(MeanToPrinter("<DUMP><ESC><ESC>y"));
  EXPECT_LT(RealMs() - t0, 10000);  // ESC left the wait; nothing waited for the command
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 25)), U8(u8"    プリンターチェック"));
  EXPECT_FALSE(r.ScreenHas(r.screens.size() - 1, U8(u8"プリンターチェック")));
  EXPECT_FALSE(Exists("prog/PRINTER.OUT"));
}

// ESC at the check gives the printout up, and the screen says so.
TEST_F(PrinterRun, EscAtTheCheckIsSaid) {
  WriteSurvey();
  UsePrinter("|sleep 30");
  TavroRun r = Run(MeanToPrinter("<ESC><DUMP><ESC>y"), {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 0);
  size_t said = 0;
  while (said < r.screens.size() && !r.ScreenHas(said, U8(u8"印刷を中止しました。"))) ++said;
  ASSERT_LT(said, r.screens.size());
  EXPECT_TRUE(r.ScreenHas(said, U8(u8"プリンターチェック")));
  // The <DUMP> after ESC: the run has ended, the main menu is back.
  ASSERT_LT(said + 1, r.screens.size());
  EXPECT_TRUE(r.ScreenHas(said + 1, U8(u8" メインメニュー ")));
}

// Sinks that can never take the printout are no printer to wait for: the
// message names the sink and the error at once, stays a second, and the job
// ends as ESC would end it. A command that takes the printout and then fails
// is reported when the job is done.
TEST_F(PrinterRun, SinksThatCannotPrintSayWhy) {
  struct Case {
    std::string sink;
    std::string message;  // UTF-8
  } cases[] = {
      {"text:D:\\NONE\\PRINT.TXT", U8(u8"印刷できません text:D:\\NONE\\PRINT.TXT: No such file or directory")},
      {"|false", U8(u8"印刷できません |false: 終了コード 1")},
      {"\"|sh -c 'cat >/dev/null; echo no such queue >&2; exit 3'\"",
       U8(u8"印刷できませんでした |sh -c ..exit 3': 終了コード 3  no such queue")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sink);
    WriteSurvey();
    UsePrinter(c.sink);
    int64_t t0 = RealMs();
    TavroRun r = Run(MeanToPrinter("<ESC>y"), {}, {{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_LT(RealMs() - t0, 10000);
    EXPECT_EQ(r.exitCode, 0);
    bool shown = false;
    for (size_t i = 0; i < r.screens.size(); ++i) shown |= r.ScreenHas(i, c.message);
    EXPECT_TRUE(shown) << (r.screens.empty() ? "" : r.Row(r.screens.size() - 1, 23));
    // The quit question came straight after: no key went to a waiting printer check.
    EXPECT_TRUE(r.ScreenHas(r.screens.size() - 1, U8(u8"メインメニュー")));
    EXPECT_FALSE(Exists("work/NONE"));
  }
}

// Two runs to the decoded text sink: what a PC-PR printer would have printed,
// in UTF-8, each page ended by a form feed, appended.
TEST_F(PrinterRun, DecodedTextSinkHoldsThePrintedPages) {
  WriteSurvey();
  UsePrinter("text:D:\\PRINT.TXT");
  for (int run = 0; run < 2; ++run) {
    TavroRun r = Run(MeanToPrinter("<ESC>y"));
    ASSERT_EQ(r.exitCode, 0);
  }
  std::string page = U8(u8"単純集計：数値処理 / ID = 1-3\n項目 2)年齢\n有効データ数   3\n  最 大 値     40\n"
                        u8"  最 小 値     20\n  合    計     90\n  平    均     30\n  分    散     100\n"
                        u8"  標準偏差     10\n\f");
  EXPECT_EQ(ReadFile("work/PRINT.TXT"), page + page);
}

TEST_F(PrinterRun, RawStreamGoesThroughACommand) {
  WriteSurvey();
  UsePrinter("|cat >>" + work + "/RAW.PRN");
  TavroRun r = Run(MeanToPrinter("<ESC>y"));
  ASSERT_EQ(r.exitCode, 0);
  std::string raw = ReadFile("work/RAW.PRN");
  EXPECT_EQ(raw.substr(0, 4), "\x1B\x45\x1C\x43");
  // The heading: its double-byte runs in JIS between the mode codes.
  EXPECT_EQ(raw.substr(4, 12), "\x1B\x4B\x43\x31\x3D\x63\x3D\x38\x37\x57\x21\x27");
  EXPECT_EQ(raw.back(), '\x0C');
}

TEST_F(PrinterRun, PdfSink) {
  if (!PdfSinkAvailable()) GTEST_SKIP() << "built without cairo";
  WriteSurvey();
  UsePrinter("pdf:D:\\PRINT.PDF");
  TavroRun r = Run(MeanToPrinter("<ESC>y"));
  ASSERT_EQ(r.exitCode, 0);
  std::string pdf = ReadFile("work/PRINT.PDF");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_FALSE(Exists("work/PRINT.PDF.part"));
}

}  // namespace
