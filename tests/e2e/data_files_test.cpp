// The data files as tavro meets them: the sample questionnaire of examples/ on a
// first run, damaged designs and pointer files, a small heap, a swap of the file
// set left half done, and the carriage return as the separator.
#include <cstring>
#include <fstream>
#include <iterator>

#include "e2e_support.h"

namespace {

class DataFilesRun : public E2eTest {
 protected:
  // A first run as run.sh makes it: the sample beside the program's own files.
  void Sample() {
    CopyFromSource("examples/data", "work");
    CopyFromSource("examples/TAVRO.DEF", "prog/TAVRO.DEF");
    CopyFromSource("examples/TAVSET.INI", "prog/TAVSET.INI");
  }
  // D:\Q.DSN as the target, with the design's bytes as given.
  void Target(const std::string& dsn) {
    WriteFile("work/Q.DSN", dsn);
    WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\Q.DSN\r\n5\r\nD:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
  }
  static std::string Design(int n, char separator = ',') {
    std::string d = "Q\r\n" + std::to_string(n) + "\r\n";
    for (int i = 1; i <= n; ++i) d += "Q" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= n; ++i) d += "\x01 \x02N\x06\x07\x08\x09\r\n";
    return d + "3\r\n25\r\n5\r\n" + std::string(1, separator) + "\r\n\r\n\r\n";
  }
  static std::string Pointers(const std::vector<int32_t>& offsets) {
    std::string s(offsets.size() * 4, '\0');
    if (!offsets.empty()) std::memcpy(s.data(), offsets.data(), s.size());
    return s;
  }
  static std::vector<int32_t> Offsets(const std::string& ptr) {
    std::vector<int32_t> v(ptr.size() / 4);
    if (!v.empty()) std::memcpy(v.data(), ptr.data(), v.size() * 4);
    return v;
  }
};

const std::string kMark = "\xBA\xDE\xD0\x24";

TEST_F(DataFilesRun, TheSampleIsTheTargetOfAFirstRun) {
  Sample();
  TavroRun r = Run("<DUMP>1<DUMP><F1><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 : D:\\SAMPLE.DSN  サービス利用アンケート（サンプル）"));
  EXPECT_NE(r.Row(1, 2).find("[ ID = 301 ]"), std::string::npos);
  EXPECT_NE(r.Row(2, 2).find("[ ID = 300 ]"), std::string::npos);
  EXPECT_NE(r.Row(1, 14).find(U8(u8"12] ご意見・ご感想")), std::string::npos);
  // Looking at records writes nothing.
  std::ifstream source(std::string(TAVRO_SOURCE_DIR) + "/examples/data/SAMPLE.ANS", std::ios::binary);
  std::string original((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), original);
}

// The sample's files hang together: every pointer leads to the start of a line
// that is no garbage, every line holds the design's items and a cushion, and the
// abandoned lines a clean-up would drop are marked.
TEST_F(DataFilesRun, TheSampleFilesAreConsistent) {
  Sample();
  std::string ans = ReadFile("work/SAMPLE.ANS"), dsn = ReadFile("work/SAMPLE.DSN");
  std::vector<int32_t> offsets = Offsets(ReadFile("work/SAMPLE.PTR"));
  ASSERT_EQ(offsets.size(), 300u);
  ASSERT_EQ(dsn.substr(dsn.find("\r\n") + 2, 4), "12\r\n");
  std::vector<bool> pointed(ans.size() + 1, false);
  for (int32_t o : offsets) {
    ASSERT_TRUE(o == 0 || ans[static_cast<size_t>(o) - 1] == '\n') << o;
    EXPECT_NE(ans.substr(static_cast<size_t>(o), 4), kMark) << o;
    std::string line = ans.substr(static_cast<size_t>(o), ans.find("\r\n", static_cast<size_t>(o)) - o);
    size_t commas = 0;
    for (char c : line) commas += c == ',';
    EXPECT_EQ(commas, 12u) << line;
    EXPECT_EQ(line.substr(line.rfind(',') + 1, 5), "*****") << line;
    pointed[static_cast<size_t>(o)] = true;
  }
  size_t garbage = 0;
  for (size_t start = 0; start < ans.size();) {
    if (!pointed[start]) {
      ++garbage;
      EXPECT_EQ(ans.substr(start, 4), kMark) << start;
    }
    size_t lf = ans.find('\n', start);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  EXPECT_GE(garbage, 10u);
  EXPECT_EQ(ans.substr(ans.size() - 2), "\r\n");
}

TEST_F(DataFilesRun, PointerIntoALineShowsTheTwoPaths) {
  Target(Design(2));
  WriteFile("work/Q.ANS", "a,b,*****\r\ncc,dd,*****\r\n");
  WriteFile("work/Q.PTR", Pointers({0, 4}));
  TavroRun r = Run("1<F1><DUMP><ENTER><DUMP><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\Q.PTR と D:\\Q.ANS の関係が変です。")));
  EXPECT_EQ(ReadFile("work/Q.ANS"), "a,b,*****\r\ncc,dd,*****\r\n");
}

TEST_F(DataFilesRun, AMalformedDesignIsRefusedWithAMessage) {
  Target("Q\r\nzwei\r\nA\r\nB\r\n");
  TavroRun r = Run("1<DUMP><ENTER><DUMP><ESC>y");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"作業に失敗しました。D:\\Q.DSN の書式が正しくありません。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(DataFilesRun, ADesignTooBigForTheHeapNamesItsPath) {
  Target(Design(40));
  TavroRun r = Run("1<DUMP><ENTER><DUMP><ESC>y", {}, {{"TAVRO_HEAP", "320"}});
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"メモリが足りません。D:\\Q.DSN は扱えません。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
}

TEST_F(DataFilesRun, AnInterruptedSwapIsFinishedWhenTheSetIsOpened) {
  // A clean-up stopped after its first rename: NAME.ANS is new already, NAME.PTR
  // still the old one, whose pointers do not fit the new lines.
  Target(Design(2));
  const std::string garbage = kMark + ",old,*****\r\n", x = "x,y,*****\r\n", z = "z,w,*****\r\n";
  WriteFile("work/Q.ANS", garbage + x + z);
  WriteFile("work/Q.PTR", Pointers({3}));
  const std::vector<int32_t> fresh = {static_cast<int32_t>(garbage.size()), static_cast<int32_t>(garbage.size() + x.size())};
  WriteFile("work/Q.$$P", Pointers(fresh));
  WriteFile("work/Q.$$J", "TAVRO SWAP\r\nQ.$$A|Q.ANS\r\nQ.$$P|Q.PTR\r\nEND\r\n");
  TavroRun r = Run("1<DUMP><F1><DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_NE(r.Row(0, 2).find("[ ID = 3 ]"), std::string::npos);
  EXPECT_NE(r.Row(1, 3).find("z"), std::string::npos);
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"関係が変です")));
  EXPECT_FALSE(Exists("work/Q.$$J"));
  EXPECT_FALSE(Exists("work/Q.$$P"));
  EXPECT_EQ(ReadFile("work/Q.PTR"), Pointers(fresh));
}

TEST_F(DataFilesRun, CarriageReturnAsSeparatorWritesAndReadsBack) {
  Target(Design(2, '\r'));
  TavroRun r = Run("1x<ENTER>y<ENTER><F1><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/Q.ANS"), "x\ry\r*****\r\n");
  EXPECT_EQ(ReadFile("work/Q.PTR"), Pointers({0}));
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_NE(r.Row(0, 2).find("[ ID = 1 ]"), std::string::npos);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)).substr(RightTrimmed(r.Row(0, 3)).size() - 1), "x");
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)).substr(RightTrimmed(r.Row(0, 4)).size() - 1), "y");
}

}  // namespace
