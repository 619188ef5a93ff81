// Runs of tavro stopped at every moment it changes a file (TAVRO_CRASH_AT=n, as a
// kill -9 would stop it), and runs on a data folder made small or read-only for
// the occasion. What such a run leaves is judged the way the next run of tavro
// finds it: started again, it finishes an interrupted swap and reads the records.
//
// The run folders go to /dev/shm where that is a tmpfs with room: the jobs sync
// their files, and a sweep of a few hundred runs would spend minutes in fsync on
// a real disk. A stop of the process does not depend on the syncs.
#pragma once
#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace crash {

// The screens of a run without their blank rows, for the message of a failure.
inline std::string ScreensText(const TavroRun& r) {
  std::string out;
  for (const std::vector<std::string>& screen : r.screens) {
    for (const std::string& row : screen)
      if (!RightTrimmed(row).empty()) out += RightTrimmed(row) + "\n";
    out += "--------\n";
  }
  return out;
}

using fixture::Design;
using fixture::Record;

// The design most of these tests use: two plain items Q1 and Q2.
inline Design TwoItems() {
  Design d;
  d.names = {"Q1", "Q2"};
  return d;
}

// What Bytes gives for a file that is not there.
inline const std::string kMissing = "(missing)";

inline std::string FastRunBase() {
  struct statfs fs;
  // A copy of the program goes into each run folder (no hard link reaches across
  // file systems): a small /dev/shm (a container's 64 MB) is left alone.
  if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC &&
      static_cast<int64_t>(fs.f_bavail) * fs.f_bsize > (int64_t{1} << 30))
    return "/dev/shm";
  return "/tmp";
}

// Item count and separator as a NAME.DSN gives them (0 items when it is no design).
struct DesignShape {
  int items = 0;
  char separator = ',';
};

inline DesignShape ShapeOf(const std::string& dsn) {
  DesignShape s;
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = dsn.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(dsn.substr(start, end - start));
  if (lines.size() < 2) return s;
  int n = std::atoi(lines[1].c_str());
  // title, count, names, rules, width, rows, cushion, separator
  size_t sepLine = 2 + 2 * static_cast<size_t>(n) + 3;
  if (n < 0 || sepLine >= lines.size()) return s;
  s.items = n;
  if (!lines[sepLine].empty()) s.separator = lines[sepLine][0];
  return s;
}

class CrashTest : public E2eTest {
 protected:
  CrashTest() { runBase = FastRunBase(); }
  void TearDown() override {
    UnmountWork();
    E2eTest::TearDown();
  }

  // D:\SAMPLE.DSN with its records as the target; the work file in prog/.
  void Install(const Design& d, const std::vector<Record>& records) {
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
    for (const char* stale : {"work/SAMPLE.$$A", "work/SAMPLE.$$P", "work/SAMPLE.$$D", "work/SAMPLE.$$J",
                              "work/SAMPLE.$$K", "work/SAMPLE.$$W", "prog/TEMPFILE.$$$", "prog/TEMPFILE.$$P",
                              "prog/TEMPFILE.$$2", "prog/TEMPFILE.$$3"})
      std::remove((dir + "/" + stale).c_str());
  }

  // The design most of these tests use: two items, Q1 and Q2.
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    return d;
  }

  // Whether some screen of the run (a dump, or the screen at a beep) shows the text.
  static bool Shown(const TavroRun& r, const char8_t* message) {
    for (size_t i = 0; i < r.screens.size(); ++i)
      if (r.ScreenHas(i, U8(message))) return true;
    return false;
  }

  std::string Bytes(const std::string& rel) const { return Exists(rel) ? ReadFile(rel) : kMissing; }
  std::vector<std::string> Files(const std::vector<std::string>& rels) const {
    std::vector<std::string> v;
    for (const std::string& r : rels) v.push_back(Bytes(r));
    return v;
  }
  // The three files of a set, base "work/SAMPLE".
  static std::vector<std::string> SetFiles(const std::string& base = "work/SAMPLE") {
    return {base + ".DSN", base + ".ANS", base + ".PTR"};
  }

  // The records as the record store reads them, with the layout of the set's own
  // NAME.DSN.
  std::vector<Record> Records(const std::string& base = "work/SAMPLE") const {
    DesignShape shape = ShapeOf(Bytes(base + ".DSN"));
    return fixture::ReadBack(Bytes(base + ".ANS"), Bytes(base + ".PTR"), shape.items, shape.separator);
  }

  // NAME.PTR holds whole entries, each at the start of a line of NAME.ANS that
  // ends in CR LF: no pointer past the file, none into the middle of a line.
  ::testing::AssertionResult Consistent(const std::string& base = "work/SAMPLE") const {
    const std::string ans = Bytes(base + ".ANS"), ptr = Bytes(base + ".PTR");
    if (ans == kMissing || ptr == kMissing) return ::testing::AssertionFailure() << "a file of the set is missing";
    if (ptr.size() % 4 != 0) return ::testing::AssertionFailure() << "NAME.PTR of " << ptr.size() << " bytes";
    std::vector<int32_t> pointers = fixture::Pointers(ptr);
    for (size_t k = 0; k < pointers.size(); ++k) {
      int64_t p = pointers[k];
      if (p < 0 || p >= static_cast<int64_t>(ans.size()))
        return ::testing::AssertionFailure() << "record " << k + 1 << " points to " << p << " of " << ans.size();
      if (p > 0 && ans[static_cast<size_t>(p) - 1] != '\n')
        return ::testing::AssertionFailure() << "record " << k + 1 << " points into a line";
      if (ans.find("\r\n", static_cast<size_t>(p)) == std::string::npos)
        return ::testing::AssertionFailure() << "record " << k + 1 << " has no CR LF";
    }
    return ::testing::AssertionSuccess();
  }

  // The next run of tavro: start-up (which finishes an interrupted swap), data
  // entry (LoadDesign, CountRecords) and record 1 chosen by f･3 (OpenRecordStore,
  // ReadRecord). Its screens must show as many records as the files hold and
  // record 1's first answer, no error; the set must be consistent and the journal
  // gone. The records as the files hold them afterwards.
  // journalMayWait: a swap step on a drive that is not mapped in this run (a
  // disk taken out) keeps the journal until the drive is back.
  std::vector<Record> Reopen(int stop, const std::string& base = "work/SAMPLE", bool journalMayWait = false) {
    // NAME.PTR as it stands tells whether there is a record 1 to choose (a swap
    // still to be finished replaces the files, not the fact that there are records).
    const bool any = Bytes(base + ".PTR").size() >= 4 || Exists(base + ".$$J");
    std::string keys = "1<DUMP>";
    if (any) keys += "<F3><BS><BS><BS><BS><BS><BS><BS><BS>1<ENTER><DUMP>";
    TavroRun r = Run(keys + "<ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0) << "stop " << stop;
    if (!journalMayWait) {
      EXPECT_FALSE(Exists(base + ".$$J")) << "stop " << stop;
    }
    EXPECT_TRUE(Consistent(base)) << "stop " << stop;
    std::vector<Record> records = Records(base);
    EXPECT_TRUE(r.ScreenHas(0, "[ ID = " + std::to_string(records.size() + 1) + " ]")) << "stop " << stop;
    if (any && !records.empty()) {
      EXPECT_TRUE(r.ScreenHas(1, "[ ID = 1 ]")) << "stop " << stop;
      // Item 1's row ends in its answer (the fixtures' first answers are short
      // ASCII words).
      const std::string row = RightTrimmed(r.Row(1, 3));
      if (!records[0].empty() && !records[0][0].empty()) {
        EXPECT_EQ(row.substr(row.rfind(' ') + 1), records[0][0]) << "stop " << stop;
      }
    }
    for (size_t i = 0; i < r.screens.size(); ++i)
      for (const char8_t* bad : {u8"関係が変", u8"エラー", u8"失敗", u8"できません"})
        EXPECT_FALSE(r.ScreenHas(i, U8(bad))) << "stop " << stop << ": " << U8(bad);
    // The opening removed what the stopped job was making (a journal that waits
    // for a disk keeps its files).
    if (!journalMayWait) {
      EXPECT_EQ(WorkingFilesLeft(base), "") << "stop " << stop;
    }
    return records;
  }

  // Working files of ours left beside the set of `base`, beside the backup its
  // design names (a base on D:) and of the work file in prog/, one a line.
  std::string WorkingFilesLeft(const std::string& base = "work/SAMPLE") const {
    std::vector<std::string> stems = {base};
    std::string dsn = Bytes(base + ".DSN");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = dsn.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(dsn.substr(start, end - start));
    const size_t backupLine = 2 + 2 * static_cast<size_t>(ShapeOf(dsn).items) + 4;
    if (backupLine < lines.size() && lines[backupLine].rfind("D:\\", 0) == 0)
      stems.push_back("work/" + lines[backupLine].substr(3));
    stems.push_back("prog/TEMPFILE");
    std::string left;
    for (const std::string& stem : stems) {
      const std::string folder = dir + "/" + stem.substr(0, stem.rfind('/'));
      const std::string name = stem.substr(stem.rfind('/') + 1) + ".";
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() > name.size() && file.compare(0, name.size(), name) == 0 &&
            (file.find(".$$") != std::string::npos || stem == "prog/TEMPFILE"))
          left += stem.substr(0, stem.rfind('/') + 1) + file + "\n";
      }
    }
    return left;
  }

  // The pointer rebuild of the option menu over the set as the stop and the
  // opening after it left it: it finds the records NAME.PTR holds and no more,
  // so no line of a job that did not end comes back as a record. The rebuild
  // orders the records by their place in the file: compared as sorted lists.
  void ExpectNoPhantom(int stop, const std::string& base = "work/SAMPLE") {
    std::vector<Record> before = Records(base);
    TavroRun r = Run("O1<ENTER>y<ESC><ESC>y");
    EXPECT_EQ(r.exitCode, 0) << "stop " << stop;
    std::vector<Record> after = Records(base);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "stop " << stop << ": the pointer rebuild found " << after.size() << " records for "
                             << before.size();
  }

  // Runs the key script once per stopping point, n = 1, 2, 3 ..., each from the
  // files install() puts in place, and calls afterStop(n) after a run that was
  // stopped. The run that is not stopped any more ends the sweep: its exit code
  // must be endExit, and its files are there for the caller to look at. The
  // number of stops.
  int Sweep(const std::string& keys, const std::function<void()>& install, const std::function<void(int)>& afterStop,
            int endExit = 0, const std::map<std::string, std::string>& env = {}) {
    for (int n = 1; n < 5000; n += SweepStride()) {
      install();
      std::map<std::string, std::string> e = env;
      e["TAVRO_CRASH_AT"] = std::to_string(n);
      TavroRun r = Run(keys, {}, e);
      if (r.exitCode != 137) {
        EXPECT_EQ(r.exitCode, endExit) << "the run after " << n - 1 << " stops";
        RecordProperty("stops", n - 1);
        return n - 1;
      }
      afterStop(n);
      if (HasFatalFailure()) return n;
    }
    ADD_FAILURE() << "the job never ran to its end";
    return 0;
  }

  // A file system of its own for work/ (drive D:) or another folder, in a mount
  // namespace of this test process: a tmpfs of the given size, or the folder as
  // it is, read-only. False when this machine gives no mount rights (the test
  // then skips).
  bool MountSmallWork(int64_t bytes) {
    if (!PrivateMounts()) return false;
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", work.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts.push_back(work);
    return true;
  }
  bool MountReadOnly(const std::string& hostDir) {
    if (!PrivateMounts()) return false;
    if (mount(hostDir.c_str(), hostDir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts.push_back(hostDir);
    return SetReadOnly(hostDir, true);
  }
  bool MountWorkReadOnly() { return MountReadOnly(work); }
  // An empty folder over a folder of the system, as if what it holds were not
  // installed (false without mount rights).
  bool MountEmptyOver(const std::string& hostDir) {
    if (!PrivateMounts()) return false;
    const std::string empty = dir + "/empty";
    WriteFile("empty/.keep", "");
    if (mount(empty.c_str(), hostDir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts.push_back(hostDir);
    return true;
  }
  // Turns a folder mounted by MountReadOnly writable again, or read-only.
  static bool SetReadOnly(const std::string& hostDir, bool readOnly) {
    unsigned long flags = MS_BIND | MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount(nullptr, hostDir.c_str(), nullptr, flags, nullptr) == 0;
  }
  void UnmountWork() {
    for (auto m = mounts.rbegin(); m != mounts.rend(); ++m) umount2(m->c_str(), MNT_DETACH);
    mounts.clear();
  }
  // Fills the small work/ with a hidden file until no more than `leave` bytes
  // are free (tmpfs counts whole pages).
  void FillWork(int64_t leave) {
    std::string filler = work + "/.filler";
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'f');
    int64_t written = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) written += n;
    ASSERT_EQ(ftruncate(fd, std::max<int64_t>(0, written - leave)), 0);
    close(fd);
  }

 private:
  bool PrivateMounts() {
    if (inNamespace) return true;
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    inNamespace = true;
    return true;
  }
  std::vector<std::string> mounts;
  static inline bool inNamespace = false;
};

}  // namespace crash
