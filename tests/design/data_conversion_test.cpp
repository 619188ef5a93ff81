// Converting the records of a changed design and putting the converted file set
// in the place of the old one.
#include <sys/stat.h>

#include <set>

#include "../core/data_files_fixture.h"
#include "core/file_set_swap.h"
#include "design/data_conversion.h"

namespace {

class ConversionTest : public DataFilesTest {
 protected:
  void Record(std::initializer_list<Text> items) {
    FreeChains(RecordBuffer);
    SetItems(items);
  }
};

TEST_F(ConversionTest, EachNewItemTakesTheValueOfItsSource) {
  // Old record: 3 items and the cushion "***" in slot 4.
  Record({"a", "b", "c", "***"});
  struct Case {
    std::vector<uint16_t> sources;  // new items 1..n
    char separator;
    int cushion;
    std::string line;
    bool replaced;
  } cases[] = {
      {{1, 2, 3}, ',', 5, "a,b,c,*****\r\n", false},
      {{1, 3}, ',', 5, "a,c,*****\r\n", false},                // an item deleted
      {{0, 1, 2, 3}, ',', 2, ",a,b,c,**\r\n", false},          // a new first item
      {{1, 1}, ',', 0, "a,a,\r\n", false},                      // one old item feeds two
      {{4, 5, 999}, ',', 1, "***,,,*\r\n", false},              // the cushion, then nothing
      {{1, 2}, 'b', 1, "ab b*\r\n", true},                      // the new separator inside a value
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> source(1, 0);
    source.insert(source.end(), c.sources.begin(), c.sources.end());
    bool replaced = false;
    EXPECT_EQ(ConvertedRecordLine(RecordBuffer, 3, source.data(), static_cast<int>(c.sources.size()), c.separator,
                                  c.cushion, replaced),
              c.line);
    EXPECT_EQ(replaced, c.replaced) << c.line;
  }
  // A separator that can be the second byte of a character (a set made before
  // such separators were refused): ポ (83 7C) keeps its byte, a bar of its own
  // becomes a blank, a lone lead byte at the end gets a blank after it.
  Record({"ポイント", "a|ポ", "b\x83"});
  const uint16_t three[] = {0, 1, 2, 3};
  bool barReplaced = false;
  EXPECT_EQ(ConvertedRecordLine(RecordBuffer, 3, three, 3, '|', 0, barReplaced), "ポイント|a ポ|b\x83 |\r\n");
  EXPECT_TRUE(barReplaced);

  // The blank as the new separator: the full-width blank stands for a blank of a
  // value, and an item it takes past 255 bytes is cut without splitting one.
  Record({"a b", std::string(200, 'x') + std::string(60, ' ')});
  const uint16_t both[] = {0, 1, 2};
  bool replaced = false;
  const std::string line = ConvertedRecordLine(RecordBuffer, 2, both, 2, ' ', 0, replaced);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(line, "a\x81\x40" "b " + std::string(200, 'x') + [] {
    std::string w;
    for (int i = 0; i < 27; ++i) w += "\x81\x40";
    return w;
  }() + " \r\n");
}

TEST_F(ConversionTest, RepeatedSourcesAreFoundAndNoSourceIsNoRepeat) {
  const uint16_t once[] = {0, 1, 2, 3}, twice[] = {0, 3, 1, 3}, empty[] = {0, 0, 0, 2};
  EXPECT_FALSE(SourcesRepeat(once, 3));
  EXPECT_TRUE(SourcesRepeat(twice, 3));
  EXPECT_FALSE(SourcesRepeat(twice, 2));  // only items up to the new count count
  EXPECT_FALSE(SourcesRepeat(empty, 3));
}

class InstallTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    Put("SET.DSN", "old design");
    Put("SET.PTR", "old ptr");
    Put("SET.ANS", "old answers");
    Put("TMP/WORK.$$$", "new design");
    Put("TMP/WORK.$$2", "new ptr");
    Put("TMP/WORK.$$3", "new answers");
    set.design = "D:\\SET.DSN";
    set.pointer = "D:\\SET.PTR";
    set.answer = "D:\\SET.ANS";
    set.newDesign = "D:\\TMP\\WORK.$$$";
    set.newPointer = "D:\\TMP\\WORK.$$2";
    set.newAnswer = "D:\\TMP\\WORK.$$3";
  }
  // Only the named files are left in the folder of the set (the work folder aside).
  void ExpectOnly(std::set<std::string> names) {
    std::set<std::string> found;
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) found.insert(e.path().filename().string());
    EXPECT_EQ(found, names);
  }
  void ExpectOldSet() {
    EXPECT_EQ(Get("SET.DSN"), "old design");
    EXPECT_EQ(Get("SET.PTR"), "old ptr");
    EXPECT_EQ(Get("SET.ANS"), "old answers");
  }
  void ExpectNewSet() {
    EXPECT_EQ(Get("SET.DSN"), "new design");
    EXPECT_EQ(Get("SET.PTR"), "new ptr");
    EXPECT_EQ(Get("SET.ANS"), "new answers");
  }

  ConvertedFileSet set;
  int dosError = 0;
};

// The working files go with the change, before its journal: none is left over
// from a change that was done.
TEST_F(InstallTest, TheNewSetReplacesTheOldOneAndTheWorkingFilesGo) {
  EXPECT_EQ(InstallConvertedSet(set, dosError), kInstalled);
  ExpectNewSet();
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS"});
  EXPECT_FALSE(Has("TMP/WORK.$$3"));
}

TEST_F(InstallTest, KeepingTheOldSetReplacesAnEarlierBackupSet) {
  Put("SET.BKF", "earlier backup");
  Put("SET.BKS", "earlier backup");
  Put("SET.BKQ", "earlier backup");
  set.keepOld = true;
  EXPECT_EQ(InstallConvertedSet(set, dosError), kInstalled);
  ExpectNewSet();
  EXPECT_EQ(Get("SET.BKF"), "old design");
  EXPECT_EQ(Get("SET.BKS"), "old ptr");
  EXPECT_EQ(Get("SET.BKQ"), "old answers");
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS", "SET.BKF", "SET.BKS", "SET.BKQ"});
}

TEST_F(InstallTest, AFailureAfterTheNewFilesWentInPutsTheOldSetBack) {
  // The last backup name is a folder: its rename fails after the three new files
  // and two backups are in place.
  std::filesystem::create_directory(dir + "/SET.BKQ");
  set.keepOld = true;
  EXPECT_EQ(InstallConvertedSet(set, dosError), kOldSetRestored);
  EXPECT_NE(dosError, 0);
  ExpectOldSet();
  EXPECT_FALSE(Has("SET.$$J"));
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS"});
}

TEST_F(InstallTest, FailuresBeforeAnyRenameLeaveTheOldSetAsItWas) {
  // A working file missing: its copy fails.
  std::filesystem::remove(dir + "/TMP/WORK.$$2");
  EXPECT_EQ(InstallConvertedSet(set, dosError), kNothingReplaced);
  ExpectOldSet();
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS"});
  Put("TMP/WORK.$$2", "new ptr");

  // A live file marked read-only is not replaced behind the user's back.
  ReadOnly("SET.ANS");
  EXPECT_EQ(InstallConvertedSet(set, dosError), kNothingReplaced);
  ExpectOldSet();
  chmod((dir + "/SET.ANS").c_str(), 0644);

  // A working file that is a file of the set itself.
  ConvertedFileSet same = set;
  same.newAnswer = "D:\\SET.$$A";
  EXPECT_EQ(InstallConvertedSet(same, dosError), kNothingReplaced);
  ExpectOldSet();
}

TEST_F(InstallTest, LeftoversOfAnInterruptedRunAreNotTakenForNewFiles) {
  Put("SET.$$D", "stale");
  Put("SET.$$F", "stale");
  EXPECT_EQ(InstallConvertedSet(set, dosError), kInstalled);
  ExpectNewSet();
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS"});
}

TEST_F(InstallTest, TheLabelsGoWithTheSetAndAreKeptAsItsFourthBackupFile) {
  const struct {
    const char* what;
    bool oldLabels, newLabels, keep;
    std::set<std::string> files;
    const char* labels;   // SET.LBL afterwards, "" none
    const char* kept;     // SET.BKL afterwards, "" none
  } cases[] = {
      {"replaced", true, true, false, {"SET.DSN", "SET.PTR", "SET.ANS", "SET.LBL"}, "new labels", ""},
      {"made", false, true, false, {"SET.DSN", "SET.PTR", "SET.ANS", "SET.LBL"}, "new labels", ""},
      {"no labels left: the file goes", true, false, false, {"SET.DSN", "SET.PTR", "SET.ANS"}, "", ""},
      {"kept with the old set",
       true, true, true,
       {"SET.DSN", "SET.PTR", "SET.ANS", "SET.LBL", "SET.BKF", "SET.BKS", "SET.BKQ", "SET.BKL"},
       "new labels", "old labels"},
      {"an old set without labels keeps no earlier ones",
       false, true, true,
       {"SET.DSN", "SET.PTR", "SET.ANS", "SET.LBL", "SET.BKF", "SET.BKS", "SET.BKQ"},
       "new labels", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"SET.BKF", "SET.BKS", "SET.BKQ", "SET.LBL", "SET.BKL"}) std::filesystem::remove(dir + "/" + f);
    Put("SET.DSN", "old design");
    Put("SET.PTR", "old ptr");
    Put("SET.ANS", "old answers");
    if (c.oldLabels) Put("SET.LBL", "old labels");
    if (c.keep && !c.oldLabels) Put("SET.BKL", "labels of an earlier backup");
    // The working files go with a change that is done: each case makes its own.
    Put("TMP/WORK.$$$", "new design");
    Put("TMP/WORK.$$2", "new ptr");
    Put("TMP/WORK.$$3", "new answers");
    Put("TMP/WORK.$$4", "new labels");
    ConvertedFileSet s = set;
    s.labels = "D:\\SET.LBL";
    s.newLabels = c.newLabels ? "D:\\TMP\\WORK.$$4" : "";
    s.keepOld = c.keep;
    EXPECT_EQ(InstallConvertedSet(s, dosError), kInstalled) << dosError;
    ExpectNewSet();
    ExpectOnly(c.files);
    EXPECT_EQ(Has("SET.LBL") ? Get("SET.LBL") : "", c.labels);
    EXPECT_EQ(Has("SET.BKL") ? Get("SET.BKL") : "", c.kept);
  }
  // A failure part way puts the old labels back with the rest of the old set.
  for (const char* f : {"SET.BKF", "SET.BKS", "SET.BKQ", "SET.BKL"}) std::filesystem::remove(dir + "/" + f);
  Put("SET.DSN", "old design");
  Put("SET.PTR", "old ptr");
  Put("SET.ANS", "old answers");
  Put("SET.LBL", "old labels");
  for (const char* w : {"TMP/WORK.$$$", "TMP/WORK.$$2", "TMP/WORK.$$3", "TMP/WORK.$$4"}) Put(w, "new");
  std::filesystem::create_directory(dir + "/SET.BKQ");
  ConvertedFileSet s = set;
  s.labels = "D:\\SET.LBL";
  s.newLabels = "D:\\TMP\\WORK.$$4";
  s.keepOld = true;
  EXPECT_EQ(InstallConvertedSet(s, dosError), kOldSetRestored);
  ExpectOldSet();
  EXPECT_EQ(Get("SET.LBL"), "old labels");
}

TEST_F(InstallTest, AJournalLeftWhileTheOldFilesWereSetAsidePutsThemBack) {
  // The moment after the first journal and the first rename of a change: the
  // opening of the set (LoadDesign, OpenRecordStore) makes the old set whole.
  std::filesystem::rename(dir + "/SET.DSN", dir + "/SET.$$F");
  ASSERT_EQ(WriteSwapJournal("D:\\SET.DSN", {{"D:\\SET.$$F", "D:\\SET.DSN"},
                                             {"D:\\SET.$$S", "D:\\SET.PTR"},
                                             {"D:\\SET.$$Q", "D:\\SET.ANS"}}),
            0);
  EXPECT_EQ(FinishInterruptedSwap("D:\\SET.ANS"), 0);
  ExpectOldSet();
  ExpectOnly({"SET.DSN", "SET.PTR", "SET.ANS"});
}

}  // namespace
