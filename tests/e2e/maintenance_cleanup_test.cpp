// Clean-up of the answer file through the maintenance menu.
#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Record;

// Four bytes that stand at the start of an abandoned line; a clean-up has to drop such lines
// whole.
const std::string kMark = "\xBA\xDE\xD0\x24";

class CleanUpRun : public E2eTest {
 protected:
  void InstallSample() {
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    for (const char* f : {"SAMPLE.DSN", "SAMPLE.ANS", "SAMPLE.PTR"})
      CopyFromSource(std::string("examples/data/") + f, std::string("work/") + f);
  }
  std::vector<Record> Records() {
    // 12 is the number of items in the sample's design. The pointers decide which lines are read,
    // so abandoned lines do not appear among the records.
    return fixture::ReadBack(ReadFile("work/SAMPLE.ANS"), ReadFile("work/SAMPLE.PTR"), 12);
  }
  // The working files of the pass, in the program's folder.
  bool WorkFilesLeft() { return Exists("prog/TEMPFILE.$$$") || Exists("prog/TEMPFILE.$$P"); }
};

TEST_F(CleanUpRun, TheExamplesLoseTheirGarbageAndKeepEveryRecord) {
  InstallSample();
  const std::string ans = ReadFile("work/SAMPLE.ANS");
  ASSERT_NE(ans.find(kMark), std::string::npos) << "the examples should hold abandoned lines";
  const std::vector<Record> before = Records();
  TavroRun r = Run("33<DUMP>y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 16)), U8(u8"      D:\\SAMPLE.ANS の整理を行います。Ok ? (y/n)"));

  const std::string after = ReadFile("work/SAMPLE.ANS");
  EXPECT_LT(after.size(), ans.size());
  EXPECT_EQ(after.find(kMark), std::string::npos);
  // Compared as values read through the pointers, since the lines themselves move.
  EXPECT_EQ(Records(), before);
  // In RecordId order without gaps: each entry is the previous one plus its line.
  std::vector<int32_t> ptr = fixture::Pointers(ReadFile("work/SAMPLE.PTR"));
  ASSERT_EQ(ptr.size(), before.size());
  int64_t next = 0;
  for (int32_t offset : ptr) {
    EXPECT_EQ(offset, next);
    // The line's end is looked for from its own start, and 2 steps over CR LF: 20 bytes of text at
    // offset 0 put the next line at 22.
    next = static_cast<int64_t>(after.find("\r\n", static_cast<size_t>(offset))) + 2;
  }
  // After the last record, next must equal the file's size, so nothing may be left behind that
  // record.
  EXPECT_EQ(next, static_cast<int64_t>(after.size()));
  EXPECT_FALSE(WorkFilesLeft());
  EXPECT_FALSE(Exists("work/SAMPLE.$$A") || Exists("work/SAMPLE.$$P") || Exists("work/SAMPLE.$$J"));
}

TEST_F(CleanUpRun, NoLeavesEverythingAndMakesNoWorkFile) {
  InstallSample();
  const std::string ans = ReadFile("work/SAMPLE.ANS"), ptr = ReadFile("work/SAMPLE.PTR");
  TavroRun r = Run("33n<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  // Both files must stay the same byte for byte, which also rules out a rewrite that merely keeps
  // the values.
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  EXPECT_FALSE(WorkFilesLeft());
}

TEST_F(CleanUpRun, AnEmptyPointerFileGivesAnEmptyAnswerFile) {
  WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  fixture::Design d;
  d.names = {"a"};
  WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
  // The one line is abandoned and no pointer entry leads to it, so nothing is carried over and
  // both files end up empty.
  WriteFile("work/SAMPLE.ANS", kMark + "x,*****\r\n");
  WriteFile("work/SAMPLE.PTR", "");
  TavroRun r = Run("33y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), "");
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), "");
}

TEST_F(CleanUpRun, APointerBeyondTheAnswerFileStopsItAndChangesNothing) {
  WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  fixture::Design d;
  d.names = {"a"};
  WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
  // The abandoned line takes 8 bytes (4 of the mark, 2 of text, CR LF), so the first entry rightly
  // points at b; 400 lies far past the file's 17 bytes.
  const std::string ans = kMark + ",*\r\nb,*****\r\n", ptr = fixture::Entry(8) + fixture::Entry(400);
  WriteFile("work/SAMPLE.ANS", ans);
  WriteFile("work/SAMPLE.PTR", ptr);
  // Refused before the question, and nothing changed.
  TavroRun r = Run("33<DUMP><ENTER><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"[1) *.PTR 再構築]を実行してください。")));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  EXPECT_FALSE(WorkFilesLeft());
}

}  // namespace
