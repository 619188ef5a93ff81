// A new design and a design change stopped at every change they make to a file
// (as by a kill -9). The target the next run opens is always a whole set: the
// old one, or the new one with its data files.
#include <algorithm>
#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

class DesignCrash : public crash::CrashTest {
 protected:
  static Design FiveItems() {
    Design d;
    d.names = {"Q1", "Q2", "Q3", "Q4", "Q5"};
    return d;
  }
  // Line 2 of NAME.DEF: the target, "D:\ABC.DSN" as the work folder's "work/ABC".
  std::string TargetBase() const {
    std::string def = Bytes("prog/TAVRO.DEF");
    size_t first = def.find("\r\n");
    if (first == std::string::npos) return "";
    std::string target = def.substr(first + 2, def.find("\r\n", first + 2) - first - 2);
    if (target.size() < 8 || target.compare(0, 3, "D:\\") != 0) return "";
    std::string base = target.substr(3, target.size() - 7);
    std::replace(base.begin(), base.end(), '\\', '/');
    return "work/" + base;
  }
  const std::vector<Record> kOld = {{"1", "2", "3", "4", "5"}, {"a", "b", "c", "d", "e"}, {"x", "", "", "", "z"}};
};

TEST_F(DesignCrash, ANewDesignBecomesTheTargetOnlyWithItsDataFiles) {
  const std::string items = "41Survey<ENTER>2abc<ENTER>3Q1<ENTER>Q2<ENTER>Q3<S-ENTER>M";
  const std::string erase = "<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>";
  struct Case {
    const char* what;
    std::string keys;
    std::string base;
  } cases[] = {
      {"beside the old target", items + "<ENTER>", "work/ABC"},
      // The folder is made first (the question of a missing directory).
      {"in a folder it makes", items + erase + "D:\\SUB\\ABC<ENTER>y", "work/SUB/ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto install = [&] {
      Install(FiveItems(), kOld);
      std::filesystem::remove_all(dir + "/work/SUB");
      for (const char* f : {"work/ABC.DSN", "work/ABC.ANS", "work/ABC.PTR", "work/ABC.$$W", "prog/TAVRO.$$W"})
        std::remove((dir + "/" + f).c_str());
    };
    install();
    const std::vector<std::string> oldSet = Files(SetFiles());
    ASSERT_EQ(Run(c.keys).exitCode, 3);
    ASSERT_EQ(TargetBase(), c.base);
    const std::string newDsn = Bytes(c.base + ".DSN");

    int sawOld = 0, sawNew = 0;
    int stops = Sweep(
        c.keys, install,
        [&](int n) {
          const std::string target = TargetBase();
          Reopen(n, target);
          EXPECT_EQ(Files(SetFiles()), oldSet) << "stop " << n;
          if (target == "work/SAMPLE") {
            ++sawOld;
            // What was written of the new set is whole or not there.
            const std::string dsn = Bytes(c.base + ".DSN");
            EXPECT_TRUE(dsn == crash::kMissing || dsn == newDsn) << "stop " << n;
          } else if (target == c.base) {
            ++sawNew;
            EXPECT_EQ(Files(SetFiles(c.base)), (std::vector<std::string>{newDsn, "", ""})) << "stop " << n;
          } else {
            ADD_FAILURE() << "stop " << n << ": NAME.DEF names " << target;
          }
        },
        3);
    // The last change is NAME.DEF put in place: only the run that is not stopped
    // sees the new target.
    EXPECT_EQ(TargetBase(), c.base);
    EXPECT_GT(sawOld, 0);
    std::printf("[ sweep    ] new design %s: %d stops, %d old target, %d new target\n", c.what, stops, sawOld, sawNew);
  }
}

// Item 2 deleted, the old files kept as the backup set: the set and the backup
// set are each the old or the new, the records read as the design beside them
// says.
TEST_F(DesignCrash, ADesignChangeLeavesTheOldSetOrTheNewOneWithItsBackup) {
  const std::string keys = "52<DOWN><F1><S-ENTER>Myy";
  auto install = [&] {
    Install(FiveItems(), kOld);
    WriteFile("work/SAMPLE.BKF", "earlier");
    WriteFile("work/SAMPLE.BKS", "earlier");
    WriteFile("work/SAMPLE.BKQ", "earlier");
  };
  const std::vector<std::string> both = {"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR",
                                         "work/SAMPLE.BKF", "work/SAMPLE.BKQ", "work/SAMPLE.BKS"};
  install();
  const std::vector<std::string> oldFiles = Files(both);
  ASSERT_EQ(Run(keys).exitCode, 3);
  const std::vector<std::string> newFiles = Files(both);
  const std::vector<Record> converted = {{"1", "3", "4", "5"}, {"a", "c", "d", "e"}, {"x", "", "", "z"}};
  ASSERT_EQ(Records(), converted);

  int sawOld = 0, sawNew = 0;
  int stops = Sweep(
      keys, install,
      [&](int n) {
        std::vector<Record> records = Reopen(n);
        std::vector<std::string> now = Files(both);
        if (now == oldFiles && records == kOld) ++sawOld;
        else if (now == newFiles && records == converted) ++sawNew;
        else ADD_FAILURE() << "stop " << n << ": a mixed set";
      },
      3);
  EXPECT_EQ(Files(both), newFiles);
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  std::printf("[ sweep    ] design change: %d stops, %d old, %d new\n", stops, sawOld, sawNew);
}

}  // namespace
