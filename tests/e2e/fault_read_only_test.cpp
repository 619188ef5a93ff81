// A folder that cannot be written (a read-only bind mount in a private mount
// namespace: permission bits do not stop root) behaves as a write-protected
// floppy did: the job says so and changes nothing. Without mount rights the
// tests skip.
#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

const char8_t kProtected[] = u8"ドライブ D ：書き込み禁止になっています。";

class ReadOnly : public crash::CrashTest {
 protected:
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    return d;
  }
  void SetUp() override {
    CrashTest::SetUp();
    Install(TwoItems(), kRecords);
    WriteFile("work/SAMPLE.CSV", "c1\r\nc2\r\n");
    before = Files(kFiles);
  }
  const std::vector<Record> kRecords = {{"r1", "x"}, {"r2", "y"}};
  const std::vector<std::string> kFiles = {"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR",
                                           "work/SAMPLE.CSV", "prog/TAVRO.DEF"};
  std::vector<std::string> before;
};

// Every main-menu job that works on the target is refused before it starts.
TEST_F(ReadOnly, EveryJobOnTheTargetIsRefusedAsWriteProtected) {
  if (!MountWorkReadOnly()) GTEST_SKIP() << "no read-only bind mount here (needs mount rights)";
  for (const char* job : {"1", "2", "3", "5", "7", "S", "C"}) {
    SCOPED_TRACE(job);
    TavroRun r = Run(std::string(job) + "<DUMP><ESC><ESC><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_EQ(r.exitCode, 0) << crash::ScreensText(r);
    EXPECT_TRUE(Shown(r, kProtected)) << crash::ScreensText(r);
    EXPECT_EQ(Files(kFiles), before);
  }
}

// Files the jobs write elsewhere, on a drive A: that cannot be written: the
// backup, an export, a new design, the work file.
TEST_F(ReadOnly, JobsWritingToAWriteProtectedDriveSaySo) {
  std::filesystem::create_directories(dir + "/floppy");
  if (!MountReadOnly(dir + "/floppy")) GTEST_SKIP() << "no read-only bind mount here (needs mount rights)";
  const std::map<std::string, std::string> floppy = {{"TAVRO_DRIVES", "A=" + dir + "/floppy"},
                                                     {"TAVRO_DUMP_BEEPS", "1"}};
  struct Case {
    const char* what;
    std::string def;   // NAME.DEF, "" for the usual one
    std::string keys;
    const char8_t* message;
  } cases[] = {
      {"backup", "", "31A:\\X<ENTER><ESC><ESC>y", u8"ドライブ A ：書き込み禁止になっています。"},
      {"CSV export", "", "34<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>A:\\X.CSV<ENTER><ESC><ESC>y",
       u8"ドライブ A ：書き込み禁止になっています。"},
      {"new design", "", "41T<ENTER>2abc<ENTER>3Q1<S-ENTER>M<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>A:\\ABC<ENTER><ESC><ESC><ESC>",
       u8"ドライブ A ：書き込み禁止になっています。"},
      {"the work file", "D:\\\r\nD:\\SAMPLE.DSN\r\n5\r\nA:\\TEMPFILE.$$$\r\n1\r\n,\r\n", "33<ESC><ESC>y",
       u8"一時作業用ファイルを作成できません。A ﾄﾞﾗｲﾌﾞ書き込み禁止"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.def.empty()) WriteFile("prog/TAVRO.DEF", c.def);
    const std::vector<std::string> start = Files(kFiles);
    TavroRun r = Run(c.keys, {}, floppy);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
    EXPECT_TRUE(Shown(r, c.message)) << crash::ScreensText(r);
    EXPECT_EQ(Files(kFiles), start);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/floppy"));
  }
}

// The folder turns read-only while a record is being edited, then a new one:
// each save is refused as onto a write-protected disk, the records on the disk
// stay as they were, and data entry still reads them.
TEST_F(ReadOnly, ASaveOntoAFolderThatTurnedReadOnlyIsRefused) {
  if (!MountWorkReadOnly() || !SetReadOnly(work, false))
    GTEST_SKIP() << "no read-only bind mount here (needs mount rights)";
  for (const char* keys : {"\x1b[5~\x1b[3~\x1b[3~s2", "new"}) {
    SCOPED_TRACE(keys);
    ASSERT_TRUE(SetReadOnly(work, false));
    LiveTavro t = Start({{"TAVRO_DUMP_BEEPS", "1"}});
    ASSERT_TRUE(Type(t, "1"));
    ASSERT_TRUE(Type(t, keys));
    ASSERT_TRUE(SetReadOnly(work, true));
    // Leave the record (ROLL DOWN: the one before), which saves it; then RETURN
    // to the message, and data entry once more.
    ASSERT_TRUE(Type(t, "\x1b[5~\r\x1b"));
    TavroRun r = Finish(t);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Shown(r, kProtected)) << crash::ScreensText(r);
    EXPECT_FALSE(Shown(r, u8"データファイルをオープンできません。")) << crash::ScreensText(r);
    EXPECT_EQ(Files(kFiles), before);
  }
  // Reading goes on: records left unchanged are still shown.
  ASSERT_TRUE(SetReadOnly(work, false));
  LiveTavro t = Start();
  ASSERT_TRUE(Type(t, "1"));
  ASSERT_TRUE(SetReadOnly(work, true));
  ASSERT_TRUE(Type(t, "\x1b[5~\x1b[5~"));
  TavroRun r = Finish(t);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Last()[2]), U8(u8"    1] Q1･ r1")) << crash::ScreensText(r);
}

}  // namespace
