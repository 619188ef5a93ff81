// The settling walk of a double-entry comparison (main-menu 7, 3) stopped at
// every change it makes to a file (as by a kill -9): the comparison's files, the
// mark of the second set, and the saves of the settled records in both sets.
// Whatever the moment, each record of either set is as it was or as settled, and
// the next opening of either set finds it whole.
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

class VerifyCrash : public crash::CrashTest {
 protected:
  // The target D:\SAMPLE and the second keying D:\SECOND.
  void InstallBoth() {
    Install(TwoItems(), kTarget);
    WriteFile("work/SECOND.DSN", fixture::DesignFile(TwoItems()));
    fixture::Answers a = fixture::AnswerFiles(kSecond);
    WriteFile("work/SECOND.ANS", a.ans);
    WriteFile("work/SECOND.PTR", a.ptr);
    for (const char* stale : {"work/SECOND.$$J", "work/SECOND.$$K", "work/SECOND.$$L", "work/SECOND.$$W",
                              "work/SECOND.VFY", "work/SAMPLE.$$L", "work/COMPARE.TXT", "work/COMPARE.CSV",
                              "work/COMPARE.$$T", "work/COMPARE.$$V"})
      std::remove((dir + "/" + stale).c_str());
  }
  // Each record of the set is the one before the walk or the settled one.
  void ExpectOldOrSettled(int stop, const std::vector<Record>& now, const std::vector<Record>& before,
                          const char* set) {
    ASSERT_EQ(now.size(), before.size()) << "stop " << stop << " " << set;
    for (size_t k = 0; k < now.size(); ++k)
      EXPECT_TRUE(now[k] == before[k] || now[k] == kSettled[k])
          << "stop " << stop << " " << set << " record " << k + 1 << ": " << now[k][0] << "," << now[k][1];
  }

  // Record 1: the second value taken (longer: the target's record moves to the
  // end of its file). Record 2: the target's value kept (longer than the second
  // set's: that record moves).
  const std::vector<Record> kTarget = {{"r1", "x"}, {"r2", "yyyyyyyyyy"}, {"r3", "z"}};
  const std::vector<Record> kSecond = {{"r1", "longer answer"}, {"r2", "w"}, {"r3", "z"}};
  const std::vector<Record> kSettled = {{"r1", "longer answer"}, {"r2", "yyyyyyyyyy"}, {"r3", "z"}};
};

// The second set is the second entry of the selector; RecordId pairing; the walk
// from the viewer: f･8 on record 1, RETURN on record 2.
const std::string kKeys = "73<DOWN><ENTER><ENTER><ENTER><F8><ENTER><ESC><ESC>y";

TEST_F(VerifyCrash, EveryStopLeavesEachRecordOfBothSetsOldOrSettled) {
  InstallBoth();
  ASSERT_EQ(Run(kKeys).exitCode, 0);
  ASSERT_EQ(Records(), kSettled);
  ASSERT_EQ(Records("work/SECOND"), kSettled);

  int settledTarget = 0, settledSecond = 0;
  int stops = Sweep(
      kKeys, [&] { InstallBoth(); },
      [&](int n) {
        // The target as the next run opens it, then the second set as a target.
        std::vector<Record> target = Reopen(n);
        ExpectOldOrSettled(n, target, kTarget, "target");
        ExpectNoPhantom(n);
        WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile("D:\\SECOND.DSN"));
        std::vector<Record> second = Reopen(n, "work/SECOND");
        ExpectOldOrSettled(n, second, kSecond, "second set");
        ExpectNoPhantom(n, "work/SECOND");
        if (target == kSettled) ++settledTarget;
        if (second == kSettled) ++settledSecond;
        // The listing is there whole or not at all.
        if (Exists("work/COMPARE.TXT")) {
          EXPECT_NE(ReadFile("work/COMPARE.TXT").find("照合：対応のないデータ"), std::string::npos) << "stop " << n;
        }
      });
  EXPECT_GT(stops, 0);
  EXPECT_GT(settledTarget, 0);
  EXPECT_GT(settledSecond, 0);
  std::printf("[ sweep    ] settling walk: %d stops, target settled after %d, second set after %d\n", stops,
              settledTarget, settledSecond);
}

}  // namespace
