// Backup and restore of the target file set through the maintenance menu.
#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Design;
using fixture::Record;

// Puts the environment file in prog and one file set in work. The program shows the work folder as
// drive D:, so D:\X.BKF on the screen is work/X.BKF here.
class BackupRun : public E2eTest {
 protected:
  void Install(const Design& d, const std::vector<Record>& records) {
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
    // The answers are written with the design's own separator and cushion; otherwise the design
    // would describe lines unlike those in the file.
    fixture::Answers a = fixture::AnswerFiles(records, d.separator, d.cushion);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
  }
  static Design TwoItems() {
    Design d;
    d.names = {"番号", "値"};
    return d;
  }
};

TEST_F(BackupRun, BackupThenRestoreGivesTheSetBack) {
  const Design d = TwoItems();
  Install(d, {{"1", "a"}, {"2", "b"}});
  // Taken before the run, because the backup changes the design file and the copy must equal its
  // earlier state.
  const std::string dsn = ReadFile("work/SAMPLE.DSN"), ans = ReadFile("work/SAMPLE.ANS"),
                    ptr = ReadFile("work/SAMPLE.PTR");
  // Any extension typed is dropped; the question is asked even for a new set.
  TavroRun r = Run("31X.DAT<DUMP><ENTER><DUMP>y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 16)), U8(u8"      バックアップファイル名 = X.DAT"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 16)), U8(u8"      D:\\X.BKF(.BKQ/.BKS) を更新します。Ok ?"));
  // The design copy equals the file as it was before the run, so it lacks the new backup name;
  // that name goes into the current design, without an extension.
  EXPECT_EQ(ReadFile("work/X.BKF"), dsn);
  EXPECT_EQ(ReadFile("work/X.BKS"), ptr);
  EXPECT_EQ(ReadFile("work/X.BKQ"), ans);
  Design withName = d;
  withName.backupName = "D:\\X";
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(withName));

  // Data entered since then are put back to the backup's (more records in the
  // current data asks first); the backup name proposed is the one just used.
  fixture::Answers later = fixture::AnswerFiles({{"1", "changed"}, {"2", "b"}, {"3", "c"}});
  // Three records now stand against two in the backup, which brings up the question; the changed
  // first value shows that the answers really come back.
  WriteFile("work/SAMPLE.ANS", later.ans);
  WriteFile("work/SAMPLE.PTR", later.ptr);
  TavroRun back = Run("32<DUMP><ENTER><DUMP>y<ESC><ESC>y");
  EXPECT_EQ(back.exitCode, 0);
  ASSERT_GE(back.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(back.Row(0, 16)), U8(u8"      データを戻します。保存ﾌｧｲﾙ名 = D:\\X"));
  EXPECT_EQ(RightTrimmed(back.Row(1, 16)),
            U8(u8"      現データの方が入力数が多いけど、よろしいのですか (y/n)"));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SAMPLE.PTR"), ptr);
  // The design is the backup's, with the backup name just used.
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(withName));
  EXPECT_FALSE(Exists("work/SAMPLE.$$D") || Exists("work/SAMPLE.$$A") || Exists("work/SAMPLE.$$J"));
}

TEST_F(BackupRun, RestoringTheSameDesignWithAsManyRecordsAsksNothing) {
  Install(TwoItems(), {{"1", "a"}});
  // Same design and one record on either side: neither the question about differing contents nor
  // the one about more records arises, so the keys hold no answer between the file name and the
  // <ESC> keys.
  WriteFile("work/B.BKF", fixture::DesignFile(TwoItems()));
  fixture::Answers a = fixture::AnswerFiles({{"1", "from backup"}});
  WriteFile("work/B.BKS", a.ptr);
  WriteFile("work/B.BKQ", a.ans);
  TavroRun r = Run("32B<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), a.ans);
  Design withName = TwoItems();
  withName.backupName = "D:\\B";
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(withName));
}

TEST_F(BackupRun, ABackupOfAnotherDesignAsksBeforeItIsRestored) {
  Install(TwoItems(), {{"1", "a"}});
  Design other = TwoItems();
  // The title alone differs, and that is enough for the question.
  other.title = "別の調査";
  WriteFile("work/B.BKF", fixture::DesignFile(other));
  fixture::Answers a = fixture::AnswerFiles({{"1", "x"}});
  WriteFile("work/B.BKS", a.ptr);
  WriteFile("work/B.BKQ", a.ans);
  const std::string dsn = ReadFile("work/SAMPLE.DSN"), ans = ReadFile("work/SAMPLE.ANS");

  // The refusal has to come first: the second run needs the set still as installed.
  TavroRun no = Run("32B<ENTER><DUMP>n<ESC><ESC>y");
  ASSERT_GE(no.screens.size(), 1u);
  EXPECT_TRUE(no.ScreenHas(0, U8(u8"D:\\SAMPLE.DSN と D:\\B.BKF の内容が異なります。強行 ?")));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), dsn);
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), ans);

  TavroRun yes = Run("32B<ENTER>y<ESC><ESC>y");
  EXPECT_EQ(yes.exitCode, 0);
  // The restored design carries the backup's title, plus the name of the backup it came from.
  other.backupName = "D:\\B";
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(other));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS"), a.ans);
}

TEST_F(BackupRun, ABackupDesignThatIsNoDesignIsNotRestored) {
  Install(TwoItems(), {{"1", "a"}});
  // Text stands where the design format has a number, so reading this design fails; the set in
  // work must survive that.
  WriteFile("work/B.BKF", "title\r\nnot a number\r\n");
  WriteFile("work/B.BKS", "");
  WriteFile("work/B.BKQ", "");
  const std::string dsn = ReadFile("work/SAMPLE.DSN");
  // The <ENTER> after the dump is for the message, before the <ESC> keys leave the menus.
  TavroRun r = Run("32B<ENTER><DUMP><ENTER><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"作業に失敗しました。D:\\B.BKF の書式が正しくありません。")));
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), dsn);
}

}  // namespace
