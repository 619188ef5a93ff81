// Jobs on a full data drive, made full in two ways: by the DOS layer's fault
// switch (TAVRO_FAIL_AT: every write on D: that would make a file longer fails
// with ENOSPC), which works everywhere, and where this machine gives mount
// rights also for real: D: a small tmpfs of its own in a private mount
// namespace, filled up but for the last bytes. Each job must say why it stops
// and leave the file set as it was. Where a job asks the drive for its free
// space first, TAVRO_FREE makes it believe there is room, so that the writes
// themselves run into the full disk (or, for the cases that ask, that there is
// none).
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;
using crash::TwoItems;

// NAME.ANS of exactly one page: no byte can be appended to it without a new
// page of the file system, while a record rewritten in place needs none.
std::vector<Record> PageOfRecords() {
  std::vector<Record> r;
  // "a01," + 52 bytes + ",*****\r\n": 64 lines of 64 bytes.
  for (int i = 1; i <= 64; ++i) r.push_back({"a" + std::string(i < 10 ? "0" : "") + std::to_string(i), std::string(52, 'v')});
  return r;
}

// How the disk is made full.
enum class Full { kSwitched, kMounted };
const Full kWays[] = {Full::kSwitched, Full::kMounted};

const char* Name(Full way) { return way == Full::kSwitched ? "fault switch" : "small tmpfs"; }

class DiskFull : public crash::CrashTest {
 protected:
  // The set on a fresh D:, full the one way or the other (a small tmpfs filled
  // but for `leave` bytes). False when a small tmpfs cannot be mounted here.
  bool Prepare(Full way, bool workFileOnD, int64_t leave = 0) {
    UnmountWork();
    if (way == Full::kMounted && !MountSmallWork(1 << 20)) return false;
    Install(TwoItems(), PageOfRecords());
    if (workFileOnD) WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\SAMPLE.DSN\r\n5\r\nD:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
    WriteFile("work/B.BKF", fixture::DesignFile(TwoItems()));
    fixture::Answers b = fixture::AnswerFiles({{"b1", "from"}, {"b2", "backup"}});
    WriteFile("work/B.BKS", b.ptr);
    WriteFile("work/B.BKQ", b.ans);
    std::string csv;
    for (int i = 1; i <= 64; ++i) csv += "n" + std::to_string(i) + "\r\n";
    WriteFile("work/SAMPLE.CSV", csv);
    if (way == Full::kMounted) FillWork(leave);
    return true;
  }
  // What a run needs besides its own variables to meet the full disk.
  // firstFailing: the first write that meets the full disk (the journal of an
  // append is written before the lines, as a page left for it lets it be).
  static std::map<std::string, std::string> Environment(Full way, std::map<std::string, std::string> env,
                                                        int firstFailing = 1) {
    if (way == Full::kSwitched) {
      env["TAVRO_FAIL_AT"] = "D:write:" + std::to_string(firstFailing) + "+:ENOSPC";
      env.emplace("TAVRO_FREE", "D=0");
    }
    return env;
  }
  std::vector<std::string> Everything() const {
    return Files({"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR", "work/B.BKF", "work/B.BKS", "work/B.BKQ",
                  "work/SAMPLE.CSV", "prog/TAVRO.DEF"});
  }
};

TEST_F(DiskFull, EveryJobSaysWhyItStopsAndLeavesTheSetAsItWas) {
  const std::map<std::string, std::string> room = {{"TAVRO_FREE", "D=99999999"}};
  struct Case {
    const char* what;
    std::string keys;
    std::map<std::string, std::string> env;
    const char8_t* message;
    bool workFileOnD = false;
    // A page for the journal of an append, so that the append itself meets the
    // full disk (the small tmpfs; the fault switch fails the journal's write too).
    int64_t leave = 0;
  } cases[] = {
      {"a new record, the drive asked", "1n1<ESC><ENTER><ESC><ESC>y", {},
       u8"D ドライブの容量が足りなくなりました。データを保存できません。"},
      {"a new record, no room for the journal", "1n1<ESC><ENTER><ESC><ESC>y", room,
       u8"D ドライブの容量が足りなくなりました。データを保存できません。"},
      {"a new record, the append itself", "1n1<ESC><ENTER><ESC><ESC>y", room,
       u8"ファイル D:\\SAMPLE.ANS の書き込みに失敗しました。", false, 4096},
      {"records inserted (f4)", "1<F3><BS><BS>2<ENTER><F4><ENTER><ENTER><ESC><ESC>y", room,
       u8"ファイル D:\\SAMPLE.ANS の書き込みに失敗しました。", false, 4096},
      {"a record deleted (f5)", "1<F3><BS><BS>2<ENTER><F5>y<ENTER><ESC><ESC>y", room,
       u8"ファイル D:\\SAMPLE.PTR の書き込みに失敗しました。", false, 4096},
      {"backup, the drive asked", "31X<ENTER><ESC><ESC>y", {}, u8"ドライブ D の空き容量が少なすぎます。"},
      // The backup's own file is named: the survey's files are only read.
      {"backup, the copies", "31X<ENTER>y<ESC><ESC>y", room, u8"ファイル D:\\X.BKF の書き込みに失敗しました。"},
      // The backup has fewer records: the restore asks first.
      {"restore", "32B<ENTER>y<ESC><ESC>y", room, u8"ファイル D:\\SAMPLE.DSN の書き込みに失敗しました。"},
      {"clean-up, the drive asked", "33<ESC><ESC>y", {}, u8"ドライブ D の空き容量が少なすぎます。"},
      {"clean-up, the copies beside the set", "33y<ENTER><ESC><ESC>y", room, u8"ファイルコピー失敗。TEMPFILE を残します。"},
      {"clean-up, its work files on D:", "33y<ENTER><ESC><ESC>y", room, u8"途中で書き込めなくなりました。Disk full ?", true},
      {"CSV import, the drive asked", "35<ENTER><ENTER><ENTER><F1><F10>y<ENTER><ESC><ESC>y", {},
       u8"D ドライブの容量が足りなくなりました。データを保存できません。"},
      {"CSV import, the copies", "35<ENTER><ENTER><ENTER><F1><F10>y<ENTER><ESC><ESC>y", room,
       u8"ファイル D:\\SAMPLE.ANS の書き込みに失敗しました。"},
      {"CSV export", "34<ENTER>y<ENTER><ENTER><F1><F10><ENTER><ESC><ESC>y", room, u8"途中で書き込めなくなりました。Disk full ?"},
      {"design change, the drive asked", "52<S-ENTER>My<ENTER>", {}, u8"ドライブ D の空き容量が少なすぎます。"},
      {"design change, the copies", "52<S-ENTER>Myn<ENTER>", room, u8"作業に失敗しました。 元のファイルはそのままです。"},
      {"new design, the drive asked", "41T<ENTER>2abc<ENTER>3Q1<S-ENTER>M<ENTER><ESC><ESC><ESC>", {},
       u8"ドライブ D の空き容量が少なすぎます。"},
      {"new design, the write", "41T<ENTER>2abc<ENTER>3Q1<S-ENTER>M<ENTER><ESC><ESC><ESC>", room,
       u8"ファイル D:\\ABC.DSN の書き込みに失敗しました。"},
  };
  for (Full way : kWays) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + Name(way));
    if (!Prepare(way, c.workFileOnD, c.leave)) {
      std::printf("skipped: %s, no small tmpfs here (needs mount rights)\n", c.what);
      continue;
    }
    const std::vector<std::string> before = Everything();
    std::map<std::string, std::string> env = Environment(way, c.env, c.leave > 0 ? 2 : 1);
    env["TAVRO_DUMP_BEEPS"] = "1";
    TavroRun r = Run(c.keys, {}, env);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
    bool shown = false;
    for (size_t i = 0; i < r.screens.size(); ++i) shown = shown || r.ScreenHas(i, U8(c.message));
    EXPECT_TRUE(shown) << U8(c.message) << "\n" << crash::ScreensText(r);
    EXPECT_EQ(Everything(), before);
    EXPECT_TRUE(Consistent());
    EXPECT_FALSE(Exists("work/SAMPLE.$$J"));
    EXPECT_FALSE(Exists("work/ABC.DSN"));
  }
  }
}

// A record rewritten in place needs no new space: it is saved on a full drive.
TEST_F(DiskFull, ARecordThatFitsItsLineIsStillSaved) {
  for (Full way : kWays) {
    SCOPED_TRACE(Name(way));
    if (!Prepare(way, false)) continue;
    TavroRun r = Run("1<F3><BS><BS>1<ENTER><DEL><DEL><DEL>s01<ESC><ESC>y", {}, Environment(way, {}));
    EXPECT_EQ(r.exitCode, 0);
    std::vector<Record> expected = PageOfRecords();
    expected[0][0] = "s01";
    EXPECT_EQ(Records(), expected);
  }
}

// The lines fit in what is left of NAME.ANS's last page while their pointers
// do not fit anywhere: a save, an insert and a merge each take their lines out
// again, say which file failed and that the set is as it was, and a pointer
// rebuild afterwards (room made again) finds no record more than before.
TEST_F(DiskFull, LinesThatFitAreTakenOutWhenTheirPointersCannotFollow) {
  // 1024 records: NAME.PTR fills its page exactly, NAME.ANS (15 bytes a line)
  // leaves 1,024 bytes of its last page.
  std::vector<Record> records;
  for (int i = 0; i < 1024; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "a%04d", i);
    records.push_back({id, "x"});
  }
  const std::map<std::string, std::string> room = {{"TAVRO_FREE", "D=99999999"},
                                                   {"TAVRO_DRIVES", "B=" + dir + "/disk"}};
  struct Case {
    const char* what;
    std::string keys;
    const char8_t* message;
  } cases[] = {
      {"a new record: NAME.PTR cannot grow", "1n1<ESC><ENTER><ESC><ESC>y",
       u8"ファイル D:\\SAMPLE.PTR の書き込みに失敗しました。"},
      {"records inserted: the new NAME.PTR cannot be made", "1<F3><BS><BS><BS><BS>2<ENTER><F4><BS>3<ENTER><ENTER><ESC><ESC>y",
       u8"ファイル D:\\SAMPLE.PTR の書き込みに失敗しました。"},
      {"a disk merged: the new NAME.PTR cannot be made", "72B<ENTER><ENTER><ENTER><ESC><ESC><ESC>y",
       u8"ファイル D:\\SAMPLE.PTR の書き込みに失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnmountWork();
    if (!MountSmallWork(1 << 20)) GTEST_SKIP() << "no small tmpfs here (needs mount rights)";
    Install(TwoItems(), records);
    std::filesystem::remove_all(dir + "/disk");
    WriteFile("disk/SURVE001.DSN", fixture::DesignFile(TwoItems()));
    fixture::Answers disk = fixture::AnswerFiles({{"d1", "p"}, {"d2", "q"}});
    WriteFile("disk/SURVE001.ANS", disk.ans);
    WriteFile("disk/SURVE001.PTR", disk.ptr);
    // One page for the journal of the append, none for anything after it.
    FillWork(4096);
    const std::vector<std::string> before = Files(SetFiles());
    std::map<std::string, std::string> env = room;
    env["TAVRO_DUMP_BEEPS"] = "1";
    TavroRun r = Run(c.keys, {}, env);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
    EXPECT_TRUE(Shown(r, c.message) && Shown(r, u8"元のファイルはそのままです。")) << crash::ScreensText(r);
    EXPECT_EQ(Files(SetFiles()), before);
    EXPECT_EQ(WorkingFilesLeft(), "");
    EXPECT_TRUE(Exists("disk/SURVE001.ANS"));
    std::remove((work + "/.filler").c_str());
    ExpectNoPhantom(0);
  }
}

}  // namespace
