// The maintenance jobs stopped at every change they make to a file (as by a
// kill -9): backup, restore, clean-up, CSV import and CSV export. After each
// stop the next run of tavro finds a whole file set (the old one or the new one)
// and, for a backup, a backup set that restores one whole set.
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

class MaintenanceCrash : public crash::CrashTest {
 protected:
  static Design TwoItems(const std::string& backupName = "") {
    Design d;
    d.names = {"Q1", "Q2"};
    d.backupName = backupName;
    return d;
  }
  // A backup set X.BKF/.BKS/.BKQ of the design with the records.
  void InstallBackup(const std::string& base, const Design& d, const std::vector<Record>& records) {
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile(base + ".BKF", fixture::DesignFile(d));
    WriteFile(base + ".BKS", a.ptr);
    WriteFile(base + ".BKQ", a.ans);
    for (const char* ext : {".$$F", ".$$S", ".$$Q", ".$$J", ".$$K"}) std::remove((dir + "/" + base + ext).c_str());
  }
  static std::vector<std::string> BackupFiles(const std::string& base) {
    return {base + ".BKF", base + ".BKQ", base + ".BKS"};  // in the order of SetFiles
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
  // Lines of other lengths than kOld's: pointers of one set beside the answers
  // of the other lead into the middle of lines.
  const std::vector<Record> kEarlier = {{"early1", "p"}, {"e2", "q"}, {"e3", "s"}};
};

// A backup over an earlier one: at every stop the target keeps its records, and
// the backup set, restored, gives one whole set: the earlier backup or the new.
TEST_F(MaintenanceCrash, ABackupIsTheEarlierSetOrTheNewOneWhenItIsRestored) {
  // The design names its backup already, so saving the name changes nothing and
  // the restore proposes it.
  const Design d = TwoItems("D:\\X");
  auto install = [&] {
    Install(d, kOld);
    InstallBackup("work/X", d, kEarlier);
  };
  const std::string keys = "31<ENTER>y<ESC><ESC>y";
  install();
  const std::vector<std::string> oldSet = Files(SetFiles());
  const std::vector<std::string> earlierBackup = Files(BackupFiles("work/X"));
  ASSERT_EQ(Run(keys).exitCode, 0);
  ASSERT_EQ(Files(BackupFiles("work/X")), oldSet);

  int sawEarlier = 0, sawNew = 0, restores = 0;
  int stops = Sweep(keys, install, [&](int n) {
    const bool halfWay = Exists("work/X.$$J");
    EXPECT_EQ(Reopen(n), kOld) << "stop " << n;
    EXPECT_EQ(Files(SetFiles()), oldSet) << "stop " << n;
    // The opening of the set finishes the backup's swap too.
    const std::vector<std::string> backup = Files(BackupFiles("work/X"));
    EXPECT_FALSE(Exists("work/X.$$J")) << "stop " << n;
    EXPECT_TRUE(backup == earlierBackup || backup == oldSet) << "stop " << n;
    if (!halfWay) {
      ++(backup == earlierBackup ? sawEarlier : sawNew);
      return;
    }
    // It was half way through the swap: the backup restores one whole set.
    ++restores;
    ASSERT_EQ(Run("32<ENTER><ESC><ESC>y").exitCode, 0) << n;
    std::vector<Record> restored = Reopen(n);
    if (restored == kEarlier) ++sawEarlier;
    else if (restored == kOld) ++sawNew;
    else ADD_FAILURE() << "stop " << n << ": the backup restores neither the earlier set nor the new one";
  });
  EXPECT_GT(restores, 0);
  EXPECT_EQ(Files(BackupFiles("work/X")), oldSet);
  EXPECT_GT(sawEarlier, 0);
  EXPECT_GT(sawNew, 0);
  std::printf("[ sweep    ] backup: %d stops, %d earlier, %d new, %d restored half way\n", stops, sawEarlier, sawNew,
              restores);
}

// Restore, clean-up and CSV import replace the set's files together: every stop
// leaves the old files or the new ones, byte for byte, once the set is opened.
TEST_F(MaintenanceCrash, SetJobsLeaveTheOldFilesOrTheNewOnes) {
  const std::string mark = "\xBA\xDE\xD0\x24";
  Design flagged;
  flagged.names = {"Q1", "Q2"};
  flagged.rules = {fixture::RuleLine(0), fixture::RuleLine(2)};
  Design earlierDesign = TwoItems();
  earlierDesign.title = "earlier";
  struct Case {
    const char* what;
    std::string keys;
    std::function<void()> install;
    bool twoSteps = false;   // the new files, then NAME.DSN once more
  } cases[] = {
      // Another title: the restore asks before it goes on.
      {"restore", "32B<ENTER>y<ESC><ESC>y",
       [&] {
         Install(TwoItems(), kOld);
         InstallBackup("work/B", earlierDesign, kEarlier);
       },
       true},
      {"clean-up", "33y<ESC><ESC>y",
       [&] {
         Install(TwoItems(), kOld);
         // Record 2 was rewritten at the end; its first line is garbage.
         fixture::Answers a = fixture::AnswerFiles(kOld);
         std::vector<int32_t> p = fixture::Pointers(a.ptr);
         std::string ans = a.ans + "r2,y,*****\r\n";
         ans.replace(static_cast<size_t>(p[1]), 4, mark);
         std::string ptr = a.ptr;
         ptr.replace(4, 4, fixture::Entry(static_cast<int32_t>(a.ans.size())));
         WriteFile("work/SAMPLE.ANS", ans);
         WriteFile("work/SAMPLE.PTR", ptr);
       }},
      {"CSV import", "35<ENTER><ENTER><ENTER><F10>y<ESC><ESC>y",
       [&] {
         Install(flagged, kOld);
         WriteFile("work/SAMPLE.CSV", "longer value one\r\nv2\r\nv3\r\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.install();
    const std::vector<std::string> oldSet = Files(SetFiles());
    // A restore puts the backup's three files in place, then saves the design
    // with the backup's name in it.
    const std::vector<std::string> restored = {Bytes("work/B.BKF"), Bytes("work/B.BKQ"), Bytes("work/B.BKS")};
    ASSERT_EQ(Run(c.keys).exitCode, 0);
    const std::vector<std::string> newSet = Files(SetFiles());
    ASSERT_NE(newSet, oldSet);
    ASSERT_TRUE(Consistent());

    int sawOld = 0, sawNew = 0;
    int stops = Sweep(c.keys, c.install, [&](int n) {
      Reopen(n);
      std::vector<std::string> now = Files(SetFiles());
      if (now == oldSet) ++sawOld;
      else if (now == newSet || (c.twoSteps && now == restored)) ++sawNew;
      else ADD_FAILURE() << "stop " << n << ": a set that is neither the old one nor the new one";
    });
    EXPECT_EQ(Files(SetFiles()), newSet);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("[ sweep    ] %s: %d stops, %d old, %d new\n", c.what, stops, sawOld, sawNew);
  }
}

// A CSV export writes the file and remembers it in NAME.DSN: each is the old
// one or the new one, and the records stay.
TEST_F(MaintenanceCrash, AnExportLeavesTheDesignAndTheCsvWhole) {
  // The file is there: overwriting it is asked first.
  const std::string keys = "34<ENTER>y<ENTER><ENTER><F1><F10><ESC><ESC>y";
  auto install = [&] {
    Install(TwoItems(), kOld);
    WriteFile("work/SAMPLE.CSV", "earlier export\r\n");
  };
  install();
  const std::string oldDsn = Bytes("work/SAMPLE.DSN"), oldCsv = Bytes("work/SAMPLE.CSV");
  ASSERT_EQ(Run(keys).exitCode, 0);
  const std::string newDsn = Bytes("work/SAMPLE.DSN"), newCsv = Bytes("work/SAMPLE.CSV");
  ASSERT_NE(newDsn, oldDsn);
  ASSERT_NE(newCsv, oldCsv);
  int stops = Sweep(keys, install, [&](int n) {
    EXPECT_EQ(Reopen(n), kOld) << "stop " << n;
    const std::string dsn = Bytes("work/SAMPLE.DSN"), csv = Bytes("work/SAMPLE.CSV");
    EXPECT_TRUE(dsn == oldDsn || dsn == newDsn) << "stop " << n;
    EXPECT_TRUE(csv == oldCsv || csv == newCsv) << "stop " << n;
  });
  std::printf("[ sweep    ] CSV export: %d stops\n", stops);
}

}  // namespace
