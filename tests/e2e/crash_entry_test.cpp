// Data entry stopped at every change it makes to NAME.ANS and NAME.PTR (as by a
// kill -9): saving a record in place and by appending it, inserting and deleting
// records. Each stop leaves a set that the next run reads, with every record as
// it was or as the job was making it, no working file, and no line that a
// pointer rebuild would take for a record of its own.
#include "crash_support.h"

namespace {

using crash::Record;

class EntryCrash : public crash::CrashTest {
 protected:
  static crash::Design TwoItems() {
    crash::Design d;
    d.names = {"Q1", "Q2"};
    return d;
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
};

// The way to record 2 from the new record data entry opens on.
const std::string kToRecord2 = "1<F3><BS><BS><BS>2<ENTER>";

TEST_F(EntryCrash, EveryStopLeavesTheOldRecordsOrTheNewOnes) {
  const std::vector<Record> grown = {{"r1", "x"}, {"r2", std::string(30, 'g')}, {"r3", "z"}};
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Record> after;
  } cases[] = {
      {"a record rewritten in place", kToRecord2 + "<DEL><DEL>s2<ESC><ESC>y", {{"r1", "x"}, {"s2", "y"}, {"r3", "z"}}},
      {"a record that grew, appended and its old line marked",
       kToRecord2 + "<DOWN><DEL>" + std::string(30, 'g') + "<ESC><ESC>y", grown},
      {"a new record appended", "1r4<ESC><ESC>y", {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}, {"r4", ""}}},
      {"two records inserted before record 2 (f4)", kToRecord2 + "<F4><BS>2<ENTER><ESC><ESC>y",
       {{"r1", "x"}, {"", ""}, {"", ""}, {"r2", "y"}, {"r3", "z"}}},
      {"record 2 deleted (f5)", kToRecord2 + "<F5>y<ESC><ESC>y", {{"r1", "x"}, {"r3", "z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(TwoItems(), kOld);
    ASSERT_EQ(Run(c.keys).exitCode, 0);
    ASSERT_EQ(Records(), c.after);
    ASSERT_TRUE(Consistent());

    int sawOld = 0, sawNew = 0;
    int stops = Sweep(
        c.keys, [&] { Install(TwoItems(), kOld); },
        [&](int n) {
          std::vector<Record> now = Reopen(n);
          if (now == kOld) ++sawOld;
          else if (now == c.after) ++sawNew;
          else ADD_FAILURE() << "stop " << n << ": the records are neither the old ones nor the new ones";
          ExpectNoPhantom(n);
        });
    EXPECT_EQ(Records(), c.after);
    EXPECT_GT(stops, 0);
    EXPECT_GT(sawOld, 0);
    std::printf("[ sweep    ] data entry, %s: %d stops, %d old, %d new\n", c.what, stops, sawOld, sawNew);
  }
}

}  // namespace
