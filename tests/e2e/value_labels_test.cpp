// Value labels (NAME.LBL) end to end: made in the labels editor of a new design,
// shown while answers are typed, carried through a design change, a backup and
// its restore, onto the disks of split input and compared at the merge.
#include <filesystem>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

class ValueLabelsRun : public E2eTest {
 protected:
  std::map<std::string, std::string> Disk() const { return {{"TAVRO_DRIVES", "B=" + dir + "/disk"}}; }
  static std::string Labels(const std::vector<std::string>& lines) {
    std::string out = "TAVRO LABELS 1\r\n";
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }
};

TEST_F(ValueLabelsRun, TheLabelsAreWhereTheyShouldBeWhereverTheSetGoes) {
  std::filesystem::create_directories(dir + "/disk");
  // New design: three items; labels for item 1 (one typed, deleted with f･1, a
  // line inserted with f･2) and item 3; a change of item 2 dropped with ESC.
  TavroRun made = Run(
      u8"41テスト<ENTER>2TEST<ENTER>3性別<ENTER>年齢<ENTER>職業<ENTER><F10>"
      u8"L<ENTER>1<ENTER>男性<ENTER>9<ENTER>不明<ENTER><UP><F1>2<ENTER>女性<ENTER><UP><UP><F2>0<ENTER>無回答<DUMP><S-ENTER>"
      u8"<DOWN><ENTER>20<ENTER>二十代<ESC>"
      u8"<DOWN><ENTER>1<ENTER>会社員<ENTER>2<ENTER>学生<F10><DUMP><F10>"
      u8"M<ENTER><ESC>y");
  EXPECT_EQ(made.exitCode, 0);
  ASSERT_GE(made.screens.size(), 2u);
  EXPECT_TRUE(made.ScreenHas(0, U8(u8" ラベル : 項目 1)性別  終了は [SHIFT]")));
  EXPECT_TRUE(made.ScreenHas(0, U8(u8"  1) 0                    : 無回答")));
  EXPECT_TRUE(made.ScreenHas(1, U8(u8"   1] 性別･   3 件  0=無回答 1=男性 2=女性")));
  // ESC dropped the label typed for item 2: its row ends after its name.
  const std::string item2 = RightTrimmed(made.Row(1, 11)), name2 = U8(u8"   2] 年齢･");
  EXPECT_EQ(item2.substr(item2.size() - std::min(item2.size(), name2.size())), name2);
  EXPECT_TRUE(made.ScreenHas(1, U8(u8"   3] 職業･   2 件  1=会社員 2=学生")));
  // (Plain literals are Shift-JIS, as the files are.)
  const std::string labels = Labels({"1\t0\t無回答", "1\t1\t男性", "1\t2\t女性", "3\t1\t会社員", "3\t2\t学生"});
  EXPECT_EQ(ReadFile("work/TEST.LBL"), labels);
  EXPECT_EQ(ReadFile("work/TEST.ANS") + ReadFile("work/TEST.PTR"), "");

  // Data entry: the label of the code stands beside it as it is typed, and goes
  // when the field is left.
  TavroRun entry = Run("11<DUMP><ENTER><ENTER>2<DUMP>4<DUMP><ENTER><ESC><ESC>y");
  ASSERT_GE(entry.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(entry.Row(0, 3)), U8(u8"    1] 性別･ 1 = 男性"));
  EXPECT_EQ(RightTrimmed(entry.Row(1, 3)), U8(u8"    1] 性別･ 1"));
  EXPECT_EQ(RightTrimmed(entry.Row(1, 5)), U8(u8"    3] 職業･ 2 = 学生"));
  EXPECT_EQ(RightTrimmed(entry.Row(2, 5)), U8(u8"    3] 職業･ 24"));   // no such code
  EXPECT_EQ(ReadFile("work/TEST.ANS"), "1,,24,*****\r\n");

  // Design change: item 2 deleted; the labels of item 3 move with it to item 2,
  // and the old set is kept, its labels as TEST.BKL.
  TavroRun changed = Run("52<DOWN><F1><F10>My<DUMP>y<ESC>y");
  EXPECT_EQ(changed.exitCode, 0);
  EXPECT_EQ(ReadFile("work/TEST.LBL"), Labels({"1\t0\t無回答", "1\t1\t男性", "1\t2\t女性", "2\t1\t会社員", "2\t2\t学生"}));
  EXPECT_EQ(ReadFile("work/TEST.BKL"), labels);
  EXPECT_EQ(ReadFile("work/TEST.ANS"), "1,24,*****\r\n");
  const std::string afterChange = ReadFile("work/TEST.LBL");

  // Backup: the labels are the set's fourth file; restore puts them back.
  TavroRun backup = Run("31BK<ENTER>y<ESC><ESC>y");
  EXPECT_EQ(backup.exitCode, 0);
  EXPECT_EQ(ReadFile("work/BK.BKL"), afterChange);
  WriteFile("work/TEST.LBL", Labels({"1\t1\tmale"}));
  TavroRun restored = Run("32<ENTER><ESC><ESC>y");
  EXPECT_EQ(restored.exitCode, 0);
  EXPECT_EQ(ReadFile("work/TEST.LBL"), afterChange);
  // A backup set without labels leaves them as they are, and says so.
  std::filesystem::remove(dir + "/work/BK.BKL");
  WriteFile("work/TEST.LBL", Labels({"1\t1\tmale"}));
  TavroRun without = Run("32<ENTER><DUMP> <ESC><ESC>y");
  ASSERT_GE(without.screens.size(), 1u);
  EXPECT_TRUE(without.ScreenHas(0, U8(u8"保存ファイルにラベル (.BKL) がないので、ラベルはそのままです。")));
  EXPECT_EQ(ReadFile("work/TEST.LBL"), Labels({"1\t1\tmale"}));
  WriteFile("work/TEST.LBL", afterChange);

  // Distribution: each disk gets the labels beside its design.
  TavroRun dist = Run("71B<ENTER><ENTER><ESC><ESC><ESC>y", {}, Disk());
  EXPECT_EQ(dist.exitCode, 0);
  EXPECT_EQ(ReadFile("disk/TEST0001.LBL"), afterChange);
  // Merge: a disk whose labels differ is merged, with a warning.
  WriteFile("disk/TEST0001.ANS", "2,5,*****\r\n");
  WriteFile("disk/TEST0001.PTR", std::string(4, '\0'));
  WriteFile("disk/TEST0001.LBL", Labels({"1\t1\tmale"}));
  TavroRun merged = Run("72B<ENTER><ENTER><DUMP> <ESC><ESC><ESC>y", {}, Disk());
  EXPECT_EQ(merged.exitCode, 0);
  ASSERT_GE(merged.screens.size(), 1u);
  EXPECT_TRUE(merged.ScreenHas(0, U8(u8"ラベル (.LBL) が統合先のものと異なります。統合は続けます。")));
  EXPECT_EQ(ReadFile("work/TEST.ANS"), "1,24,*****\r\n2,5,*****\r\n");
  EXPECT_TRUE(Exists("disk/TEST0001.BKQ"));
  EXPECT_EQ(ReadFile("work/TEST.LBL"), afterChange);
}

TEST_F(ValueLabelsRun, FNineStartsANewDesignFromAnotherWithItsLabels) {
  fixture::Design d;
  d.names = {"Q1", "Q2"};
  WriteFile("work/OLD.DSN", fixture::DesignFile(d));
  WriteFile("work/OLD.LBL", Labels({"2\t1\tはい", "2\t2\tいいえ"}));
  // F9 opens the selector on the designs; the first is OLD.DSN.
  TavroRun r = Run("4<F9><ENTER>2NEW<ENTER>M<ENTER><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/NEW.LBL"), ReadFile("work/OLD.LBL"));
}

TEST_F(ValueLabelsRun, ALabelWithoutRoomInTheLineGoesOnTheKeyGuideLine) {
  // A name of 56 bytes leaves a field of 13 columns.
  fixture::Design d;
  d.names = {std::string(56, 'N'), "Q2"};
  WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
  WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  WriteFile("work/SAMPLE.LBL", Labels({"1\t5\tとても満足している", "1\t1\t否"}));
  TavroRun r = Run("15<DUMP><BS>1<DUMP><ENTER><DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 24)), U8(u8"  項目 1 のコード 5 = とても満足している"));
  const std::string label = "    1] " + std::string(56, 'N') + U8(u8"･");
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), label + " 5");
  // A short label fits beside the code; the guide is back.
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), label + U8(u8" 1 = 否"));
  EXPECT_EQ(r.Row(1, 24).rfind(U8(u8"  前 ID "), 0), 0u);
  EXPECT_EQ(RightTrimmed(r.Row(2, 3)), label + " 1");
}

TEST_F(ValueLabelsRun, ADesignChangeLeavesALabelsFileItCannotReadAsItIs) {
  fixture::Design d;
  d.names = {"Q1", "Q2"};
  WriteFile("work/SAMPLE.DSN", fixture::DesignFile(d));
  WriteFile("work/SAMPLE.ANS", "");
  WriteFile("work/SAMPLE.PTR", "");
  WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  WriteFile("work/SAMPLE.LBL", "my own notes\r\n");
  TavroRun r = Run("5<DUMP> L<DUMP> 2<DOWN><F1><F10>Myn<ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\SAMPLE.LBL はラベルのファイルとして読めないので、そのままにします。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"ラベルのファイルが読めないので、ラベルは変えられません。")));
  EXPECT_EQ(ReadFile("work/SAMPLE.LBL"), "my own notes\r\n");
  EXPECT_NE(ReadFile("work/SAMPLE.DSN"), fixture::DesignFile(d));   // the change went through
}

}  // namespace
