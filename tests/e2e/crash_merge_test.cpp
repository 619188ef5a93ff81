// Merging a split-input disk (main-menu 7, 2) stopped at every change it makes
// to a file (as by a kill -9): the target the next run opens holds its old
// records or those and all of the disk's, and the disk shows whether it was
// merged.
#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

const std::string kMark = "\xBA\xDE\xD0\x24";

class MergeCrash : public crash::CrashTest {
 protected:
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    return d;
  }
  std::map<std::string, std::string> Disk() const { return {{"TAVRO_DRIVES", "B=" + dir + "/disk"}}; }
  // The target with three records, a disk with records d1 .. dn (record 2 grown,
  // its first line marked as garbage).
  void InstallBoth(int diskRecords) {
    Install(TwoItems(), kOld);
    std::filesystem::remove_all(dir + "/disk");
    WriteFile("disk/SURVE001.DSN", fixture::DesignFile(TwoItems()));
    std::vector<Record> records;
    for (int i = 1; i <= diskRecords; ++i) records.push_back({"d" + std::to_string(i), "p"});
    fixture::Answers a = fixture::AnswerFiles(records);
    std::vector<int32_t> p = fixture::Pointers(a.ptr);
    std::string ans = a.ans + "d2,longer,*****\r\n";
    ans.replace(static_cast<size_t>(p[1]), 4, kMark);
    std::string ptr = a.ptr;
    ptr.replace(4, 4, fixture::Entry(static_cast<int32_t>(a.ans.size())));
    WriteFile("disk/SURVE001.ANS", ans);
    WriteFile("disk/SURVE001.PTR", ptr);
  }
  std::vector<Record> Merged(int diskRecords) const {
    std::vector<Record> all = kOld;
    for (int i = 1; i <= diskRecords; ++i) all.push_back({"d" + std::to_string(i), i == 2 ? "longer" : "p"});
    return all;
  }
  // The disk still has the files a merge takes its records from.
  bool DiskUnmerged() const { return Exists("disk/SURVE001.ANS") && Exists("disk/SURVE001.PTR"); }
  // Opens the target again after stop n, the disk taken out, then once more with
  // the disk back in its drive (a journal waiting for it is finished then).
  std::vector<Record> ReopenThenDisk(int n) {
    std::vector<Record> now = Reopen(n, "work/SAMPLE", true);
    EXPECT_EQ(Run("<ESC>y", {}, Disk()).exitCode, 0) << "stop " << n;
    EXPECT_FALSE(Exists("work/SAMPLE.$$J")) << "stop " << n;
    EXPECT_EQ(Records(), now) << "stop " << n;
    return now;
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
};

const std::string kKeys = "72B<ENTER><ENTER><ESC><ESC><ESC>y";

TEST_F(MergeCrash, EveryStopLeavesTheOldRecordsOrAllOfTheDisksAfterThem) {
  InstallBoth(3);
  ASSERT_EQ(Run(kKeys, {}, Disk()).exitCode, 0);
  ASSERT_EQ(Records(), Merged(3));
  ASSERT_FALSE(DiskUnmerged());

  int sawOld = 0, sawMerged = 0, mergedTwiceAhead = 0;
  int stops = Sweep(
      kKeys, [&] { InstallBoth(3); },
      [&](int n) {
        std::vector<Record> now = ReopenThenDisk(n);
        EXPECT_EQ(WorkingFilesLeft(), "") << "stop " << n;
        ExpectNoPhantom(n);
        if (now == kOld) {
          ++sawOld;
          EXPECT_TRUE(DiskUnmerged()) << "stop " << n << ": the disk's records are neither here nor there";
        } else if (now == Merged(3)) {
          ++sawMerged;
          if (DiskUnmerged()) ++mergedTwiceAhead;
        } else {
          ADD_FAILURE() << "stop " << n << ": neither the old records nor all of the disk's after them";
        }
      },
      0, Disk());
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawMerged, 0);
  std::printf("[ sweep    ] merge: %d stops, %d old, %d merged (%d of them with the disk still to merge)\n", stops,
              sawOld, sawMerged, mergedTwiceAhead);
}

// The target's new pointer table and the renaming of the disk's files go in one
// journal: a disk whose records are in the target is never left to be merged again.
TEST_F(MergeCrash, AStoppedMergeLeavesNoDiskToMergeTwice) {
  int stops = Sweep(
      kKeys, [&] { InstallBoth(3); },
      [&](int n) {
        ReopenThenDisk(n);
        EXPECT_FALSE(Records() == Merged(3) && DiskUnmerged()) << "stop " << n;
      },
      0, Disk());
  EXPECT_GT(stops, 0);
}

// A disk of 20,000 records: its pointer entries (80,000 bytes) are more than the
// file's buffer holds, so most of them reach NAME.PTR while they are written.
// The last stops of the job, found by halving, are each looked at.
TEST_F(MergeCrash, ALargeDiskIsMergedWholeOrNotAtAll) {
  const int records = 20000;
  auto stopped = [&](int n) {
    InstallBoth(records);
    std::map<std::string, std::string> env = Disk();
    env["TAVRO_CRASH_AT"] = std::to_string(n);
    return Run(kKeys, {}, env).exitCode == 137;
  };
  int low = 1, high = 1 << 17;   // low stops the run, high does not
  ASSERT_TRUE(stopped(low));
  ASSERT_FALSE(stopped(high));
  while (high - low > 1) {
    int mid = (low + high) / 2;
    (stopped(mid) ? low : high) = mid;
  }
  for (int n = std::max(1, low - 8); n <= low; ++n) {
    ASSERT_TRUE(stopped(n));
    std::vector<Record> now = ReopenThenDisk(n);
    EXPECT_TRUE(now.size() == kOld.size() || now == Merged(records)) << "stop " << n << ": " << now.size()
                                                                      << " records";
  }
}

}  // namespace
