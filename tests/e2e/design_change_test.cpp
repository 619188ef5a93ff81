// Changing the design of a file set with data through main-menu entry 5: the
// records rewritten for the new item list, byte for byte, and the file set on the
// disk always whole, old or new, whatever moment the program is stopped at.
#include <filesystem>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Design;
using fixture::Record;

class DesignChangeRun : public E2eTest {
 protected:
  void Install(const Design& d, const std::vector<Record>& records) {
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
  }
  static Design FiveItems() {
    Design d;
    d.names = {"Q1", "Q2", "Q3", "Q4", "Q5"};
    return d;
  }
  static std::vector<Record> TwoRecords() { return {{"1", "2", "3", "4", "5"}, {"a", "b", "c", "d", "e"}}; }
  // The set tavro should have written for the records.
  void ExpectSet(const Design& d, const std::vector<Record>& records) {
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(d));
    EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), a.ans);
    EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), a.ptr);
  }
  // Nothing of the change is left behind: no working copy, no journal.
  void ExpectNoLeftovers() {
    for (const char* f : {"work/SAMPLE.$$D", "work/SAMPLE.$$P", "work/SAMPLE.$$A", "work/SAMPLE.$$F",
                          "work/SAMPLE.$$S", "work/SAMPLE.$$Q", "work/SAMPLE.$$J", "work/SAMPLE.$$K",
                          "prog/TEMPFILE.$$$", "prog/TEMPFILE.$$2", "prog/TEMPFILE.$$3"})
      EXPECT_FALSE(Exists(f)) << f;
  }
};

TEST_F(DesignChangeRun, WithoutAChangeTheSampleIsRewrittenCompactlyInRecordOrder) {
  CopyFromSource("examples/data", "work");
  CopyFromSource("examples/TAVRO.DEF", "prog/TAVRO.DEF");
  const std::string dsn = ReadFile("work/SAMPLE.DSN"), ans = ReadFile("work/SAMPLE.ANS"),
                    ptr = ReadFile("work/SAMPLE.PTR");
  // A record rewritten elsewhere, its old line abandoned: the answers in
  // RecordId order then differ from the order of the lines.
  std::vector<int32_t> p = fixture::Pointers(ptr);
  std::string moved = ans + "moved,1,2,3,4,5,6,7,8,9,10,11,12,*****\r\n";
  std::string newPtr = ptr;
  std::string entry = fixture::Entry(static_cast<int32_t>(ans.size()));
  newPtr.replace(4, 4, entry);
  moved.replace(static_cast<size_t>(p[1]), 4, "\xBA\xDE\xD0\x24");
  WriteFile("work/SAMPLE.ANS", moved);
  WriteFile("work/SAMPLE.PTR", newPtr);
  std::vector<Record> records = fixture::ReadBack(moved, newPtr, 12);
  ASSERT_EQ(records.size(), 300u);
  ASSERT_EQ(records[1][0], "moved");

  TavroRun r = Run("5<DUMP>M<DUMP>y<DUMP>n");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3).substr(r.Row(0, 3).find(U8(u8"設計変更")))), U8(u8"設計変更"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 11)), U8(u8"         D:\\SAMPLE.DSN(.PTR/.ANS) を更新します。 Ok ? (y/n)"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 13)), U8(u8"         変更終了しました。元のファイルを残しますか ? (y/n)"));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), dsn);
  fixture::Answers expected = fixture::AnswerFiles(records);
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), expected.ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), expected.ptr);
  ExpectNoLeftovers();
  EXPECT_FALSE(Exists("work/SAMPLE.BKQ"));
}

TEST_F(DesignChangeRun, DeletingItemTwoMovesTheLaterItemsUp) {
  Install(FiveItems(), TwoRecords());
  TavroRun r = Run("52<DOWN><F1><S-ENTER>My<DUMP>n");
  EXPECT_EQ(r.exitCode, 3);
  Design d = FiveItems();
  d.names = {"Q1", "Q3", "Q4", "Q5"};
  ExpectSet(d, {{"1", "3", "4", "5"}, {"a", "c", "d", "e"}});
  ExpectNoLeftovers();
}

TEST_F(DesignChangeRun, ANewFirstItemStartsEmptyInEveryRecord) {
  Install(FiveItems(), TwoRecords());
  TavroRun r = Run("52<F2><S-ENTER>Myn");
  EXPECT_EQ(r.exitCode, 3);
  Design d = FiveItems();
  d.names.insert(d.names.begin(), "\xA5");
  ExpectSet(d, {{"", "1", "2", "3", "4", "5"}, {"", "a", "b", "c", "d", "e"}});
}

TEST_F(DesignChangeRun, ATabSeparatorTurnsTabsInsideValuesIntoBlanks) {
  Design d;
  d.names = {"Q1", "Q2"};
  Install(d, {{"a\tb", "c"}, {"d", "e"}});
  TavroRun r = Run("57<DUMP><TAB>My<DUMP>n");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 17)), U8(u8"           項目間分離記号 = ,"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 15)),
            U8(u8"         データ中に分離記号が含まれていたので、スペースに変換しました。"));
  d.separator = '\t';
  ExpectSet(d, {{"a b", "c"}, {"d", "e"}});
}

// "|" can be the second byte of a character (ポ is 83 7C): refused with its
// message, and the next key chooses.
TEST_F(DesignChangeRun, ASeparatorInsideCharactersIsRefused) {
  Design d;
  d.names = {"Q1", "Q2"};
  Install(d, {{"ポイント", "c"}});
  TavroRun r = Run("57|<TAB>My<DUMP>n", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.ScreensWith(U8(u8"分離記号には , ; : / ! TAB 空白 などを使ってください")), 1);
  d.separator = '\t';
  ExpectSet(d, {{"ポイント", "c"}});
}

// A set that already has "|": converting it without a change keeps its Japanese
// text whole.
TEST_F(DesignChangeRun, ASetDividedByABarConvertsItsJapaneseTextWhole) {
  Design d;
  d.names = {"Q1", "Q2", "Q3"};
  d.separator = '|';
  const std::vector<Record> records = {{"ポイント", "ソフト", "x"}, {"ア", "", "ボール"}};
  Install(d, records);
  TavroRun r = Run("5My<DUMP>n");
  EXPECT_EQ(r.exitCode, 3);
  ExpectSet(d, records);
}

TEST_F(DesignChangeRun, TwoItemsFedFromOneOldItemAskFirst) {
  Install(FiveItems(), TwoRecords());
  // Item 2 takes old item 1 as well; declining the question changes nothing.
  TavroRun no = Run("59<DOWN><DEL>1<S-ENTER>My<DUMP>n");
  EXPECT_EQ(no.exitCode, 3);
  ASSERT_GE(no.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(no.Row(0, 13)),
            U8(u8"         対応データ項目の指定に重複があります。作業しますか ? (y/n)"));
  ExpectSet(FiveItems(), TwoRecords());

  TavroRun yes = Run("59<DUMP><DOWN><DEL>1<S-ENTER>Myyn");
  EXPECT_EQ(yes.exitCode, 3);
  ASSERT_GE(yes.screens.size(), 1u);
  EXPECT_NE(yes.Row(0, 7).find(U8(u8"新ファイル（元ﾌｧｲﾙの項目番号を指定）")), std::string::npos);
  EXPECT_NE(yes.Row(0, 7).find(U8(u8"元ﾌｧｲﾙ [R.UP][R.DN]")), std::string::npos);
  EXPECT_NE(yes.Row(0, 9).find(U8(u8"2] Q2･ 2")), std::string::npos);
  EXPECT_NE(yes.Row(0, 9).find(U8(u8"  2)Q2")), std::string::npos);
  ExpectSet(FiveItems(), {{"1", "1", "3", "4", "5"}, {"a", "a", "c", "d", "e"}});
}

TEST_F(DesignChangeRun, TheSourceAfterTheLastOldItemIsTheCushion) {
  Install(FiveItems(), TwoRecords());
  TavroRun r = Run("59<DOWN><DEL>6<DOWN><DEL>7<S-ENTER>Myn");
  EXPECT_EQ(r.exitCode, 3);
  ExpectSet(FiveItems(), {{"1", "*****", "", "4", "5"}, {"a", "*****", "", "d", "e"}});
}

TEST_F(DesignChangeRun, KeepingTheOldFilesReplacesAnEarlierBackupSet) {
  Install(FiveItems(), TwoRecords());
  WriteFile("work/SAMPLE.BKF", "earlier");
  WriteFile("work/SAMPLE.BKS", "earlier");
  WriteFile("work/SAMPLE.BKQ", "earlier");
  const std::string dsn = ReadFile("work/SAMPLE.DSN"), ans = ReadFile("work/SAMPLE.ANS"),
                    ptr = ReadFile("work/SAMPLE.PTR");
  TavroRun r = Run("52<DOWN><F1><S-ENTER>My<DUMP>y");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(ReadFile("work/SAMPLE.BKF"), dsn);
  EXPECT_EQ(ReadFile("work/SAMPLE.BKS"), ptr);
  EXPECT_EQ(ReadFile("work/SAMPLE.BKQ"), ans);
  Design d = FiveItems();
  d.names = {"Q1", "Q3", "Q4", "Q5"};
  ExpectSet(d, {{"1", "3", "4", "5"}, {"a", "c", "d", "e"}});
  ExpectNoLeftovers();
}

TEST_F(DesignChangeRun, AFailedRenamePutsTheOldSetBackAndTheMenuStays) {
  Install(FiveItems(), TwoRecords());
  // A folder where the last backup file should go: that rename fails after the
  // new files are in place.
  std::filesystem::create_directory(work + "/SAMPLE.BKQ");
  TavroRun r = Run("52<DOWN><F1><S-ENTER>Myy<DUMP><ENTER><DUMP>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 23)), U8(u8"         作業に失敗しました。 元のファイルに戻しました。"));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"M) 決 定 (データ転送)")));
  ExpectSet(FiveItems(), TwoRecords());
  EXPECT_FALSE(Exists("work/SAMPLE.$$J"));
  EXPECT_FALSE(Exists("work/SAMPLE.BKF"));
}

TEST_F(DesignChangeRun, TextsLongerThanTheirFieldsSurvivePassingThrough) {
  Design d = FiveItems();
  d.title = std::string(60, 'T');
  d.names[0] = std::string(50, 'N');
  Install(d, TwoRecords());
  TavroRun r = Run("51<ENTER>2<S-ENTER>Myn");
  EXPECT_EQ(r.exitCode, 3);
  ExpectSet(d, TwoRecords());
}

TEST_F(DesignChangeRun, EscapeAndDeclinedQuestionsChangeNothing) {
  Install(FiveItems(), TwoRecords());
  TavroRun r = Run("52<F1><S-ENTER><ESC>" "52<F1><S-ENTER>Mn" "52<F1><S-ENTER>My<ESC><DUMP><ENTER><ESC>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 23)), U8(u8"         作業に失敗しました。"));
  ExpectSet(FiveItems(), TwoRecords());
}

// The program stopped at every change of a file it makes in the course of a
// conversion: the set on the disk, once opened again, is the old set or the new
// one, byte for byte, and the backup set with it.
TEST_F(DesignChangeRun, AKillAtAnyMomentLeavesTheOldSetOrTheNewOneWhole) {
  const Design before = FiveItems();
  const std::vector<Record> records = {{"1", "2", "3", "4", "5"}, {"a", "b", "c", "d", "e"}, {"x", "", "", "", "z"}};
  auto start = [&] {
    Install(before, records);
    WriteFile("work/SAMPLE.BKF", "earlier");
    WriteFile("work/SAMPLE.BKS", "earlier");
    WriteFile("work/SAMPLE.BKQ", "earlier");
  };
  auto files = [&] {
    std::vector<std::string> v;
    for (const char* f : {"work/SAMPLE.DSN", "work/SAMPLE.PTR", "work/SAMPLE.ANS", "work/SAMPLE.BKF",
                          "work/SAMPLE.BKS", "work/SAMPLE.BKQ"})
      v.push_back(Exists(f) ? ReadFile(f) : "(missing)");
    return v;
  };
  const std::string keys = "52<DOWN><F1><S-ENTER>Myy";
  start();
  const std::vector<std::string> oldSet = files();
  ASSERT_EQ(Run(keys).exitCode, 3);
  const std::vector<std::string> newSet = files();
  ASSERT_NE(oldSet[0], newSet[0]);
  ASSERT_EQ(newSet[3], oldSet[0]);

  int crashes = 0, sawOld = 0, sawNew = 0;
  for (int n = 1; n < 400; n += SweepStride()) {
    start();
    TavroRun r = Run(keys, {}, {{"TAVRO_CRASH_AT", std::to_string(n)}});
    if (r.exitCode != 137) {
      EXPECT_EQ(r.exitCode, 3) << n;
      EXPECT_EQ(files(), newSet) << n;
      break;
    }
    ++crashes;
    // Opening tavro again finishes or undoes what the journal says.
    ASSERT_EQ(Run("").exitCode, 3) << n;
    std::vector<std::string> after = files();
    if (after == oldSet) ++sawOld;
    else if (after == newSet) ++sawNew;
    else ADD_FAILURE() << "a mixed set after a stop at change " << n;
    EXPECT_FALSE(Exists("work/SAMPLE.$$J")) << n;
  }
  EXPECT_GT(crashes, 20);
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
