// A folder that cannot be written behaves as a write-protected floppy did: the
// job says so and changes nothing. The folder is made read-only by the DOS
// layer's fault switch (TAVRO_FAIL_AT: every change on the drive fails with
// EROFS and the drive reports itself write-protected), which works everywhere,
// and where this machine gives mount rights also for real, by a read-only bind
// mount in a private mount namespace (permission bits do not stop root). The
// folder that turns read-only while tavro runs needs the mount.
#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;
using crash::TwoItems;

const char8_t kProtected[] = u8"ドライブ D ：書き込み禁止になっています。";

class ReadOnly : public crash::CrashTest {
 protected:
  void SetUp() override {
    CrashTest::SetUp();
    Install(TwoItems(), kRecords);
    WriteFile("work/SAMPLE.CSV", "c1\r\nc2\r\n");
    before = Files(kFiles);
  }
  // The ways a drive is made read-only: the fault switch's variables for it, or
  // {} after a read-only bind of its folder (false when that cannot be done).
  struct Way {
    const char* name;
    bool mounted;
  };
  static constexpr Way kWays[] = {{"fault switch", false}, {"read-only bind", true}};
  static std::map<std::string, std::string> Switch(char drive) {
    return {{"TAVRO_FAIL_AT", std::string(1, drive) + ":any:1+:EROFS"}};
  }
  const std::vector<Record> kRecords = {{"r1", "x"}, {"r2", "y"}};
  const std::vector<std::string> kFiles = {"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR",
                                           "work/SAMPLE.CSV", "prog/TAVRO.DEF"};
  std::vector<std::string> before;
};

// Every main-menu job that works on the target is refused before it starts.
TEST_F(ReadOnly, EveryJobOnTheTargetIsRefusedAsWriteProtected) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    std::map<std::string, std::string> env = way.mounted ? std::map<std::string, std::string>{} : Switch('D');
    if (way.mounted && !MountWorkReadOnly()) {
      std::printf("skipped: no read-only bind mount here (needs mount rights)\n");
      continue;
    }
    env["TAVRO_DUMP_BEEPS"] = "1";
    for (const char* job : {"1", "2", "3", "5", "7", "S", "C"}) {
      SCOPED_TRACE(job);
      TavroRun r = Run(std::string(job) + "<DUMP><ESC><ESC><ESC>y", {}, env);
      EXPECT_EQ(r.exitCode, 0) << crash::ScreensText(r);
      EXPECT_TRUE(Shown(r, kProtected)) << crash::ScreensText(r);
      EXPECT_EQ(Files(kFiles), before);
    }
  }
}

// Files the jobs write elsewhere, on a drive A: that cannot be written: the
// backup, an export, a new design, the work file.
TEST_F(ReadOnly, JobsWritingToAWriteProtectedDriveSaySo) {
  std::filesystem::create_directories(dir + "/floppy");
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
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    std::map<std::string, std::string> floppy = way.mounted ? std::map<std::string, std::string>{} : Switch('A');
    if (way.mounted && !MountReadOnly(dir + "/floppy")) {
      std::printf("skipped: no read-only bind mount here (needs mount rights)\n");
      continue;
    }
    floppy["TAVRO_DRIVES"] = "A=" + dir + "/floppy";
    floppy["TAVRO_DUMP_BEEPS"] = "1";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      WriteFile("prog/TAVRO.DEF", c.def.empty() ? fixture::EnvironmentFile() : c.def);
      const std::vector<std::string> start = Files(kFiles);
      TavroRun r = Run(c.keys, {}, floppy);
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
      EXPECT_TRUE(Shown(r, c.message)) << crash::ScreensText(r);
      EXPECT_EQ(Files(kFiles), start);
      EXPECT_TRUE(std::filesystem::is_empty(dir + "/floppy"));
    }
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
