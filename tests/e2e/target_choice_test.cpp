// Main-menu entry 6: the design chosen in the file selector becomes the target,
// TAVRO.DEF is written at once and the main menu shows the design's title.
#include "e2e_support.h"

namespace {

class TargetChoiceRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // The program's folder on a drive of its own, so the work file's path in
    // TAVRO.DEF is the same on every machine.
    env["TAVRO_DRIVES"] = "P=" + prog;
    WriteFile("work/Q.DSN", "Customer survey 2026\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  }
  std::map<std::string, std::string> env;
};

TEST_F(TargetChoiceRun, ChoosingADesignWritesTheEnvironmentAtOnceAndShowsItsTitle) {
  // The script ends in the main menu: the file must already be there.
  TavroRun r = Run("6<DUMP><ENTER><DUMP>", {}, env);
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"  ファイル選択 D:\\"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)), "  Q       .DSN       42 " + r.Row(0, 4).substr(24, 14) + " Customer survey 2026");
  EXPECT_NE(r.Row(0, 22).find(U8(u8"[f･1]ﾄﾞﾗｲﾌﾞ切替    [TAB]:ｻﾌﾞﾃﾞｨﾚｸﾄﾘ切替")), std::string::npos);
  EXPECT_EQ(RightTrimmed(r.Row(0, 24)), U8(u8"  ﾄﾞﾗｲﾌﾞ"));  // key guide 8
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\nD:\\Q.DSN\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"   対象 : D:\\Q.DSN  Customer survey 2026"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 24)), "");  // the key guide is cleared

  // The next run starts on that target.
  TavroRun again = Run("<DUMP><ESC>y", {}, env);
  EXPECT_EQ(RightTrimmed(again.Row(0, 3)), U8(u8"   対象 : D:\\Q.DSN  Customer survey 2026"));
  EXPECT_EQ(again.exitCode, 0);
}

TEST_F(TargetChoiceRun, EscapeLeavesTheTargetAsItWas) {
  TavroRun r = Run("6<ESC><DUMP><ESC>y", {}, env);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(Exists("prog/TAVRO.DEF"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 :"));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー ")));
}

TEST_F(TargetChoiceRun, ADesignInAnotherFolderAndTheTitleOfAnotherDrive) {
  WriteFile("work/SURVEYS/SUB.DSN", "Inner design\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  WriteFile("stick/USB.DSN", "On the stick\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  env["TAVRO_DRIVES"] += ";E=" + dir + "/stick";
  // The list of D:\ holds SURVEYS, then Q.DSN: TAB enters SURVEYS, ".." comes first.
  TavroRun r = Run("6<TAB><DOWN><ENTER><DUMP><ESC>y", {}, env);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 : D:\\SURVEYS\\SUB.DSN  Inner design"));
  // f･1, the drive menu opens on D:; → moves to E:.
  TavroRun e = Run("6<F1><RIGHT><ENTER><ENTER><DUMP><ESC>y", {}, env);
  EXPECT_EQ(RightTrimmed(e.Row(0, 3)), U8(u8"   対象 : E:\\USB.DSN  On the stick"));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF").substr(0, 15), "D:\\\r\nE:\\USB.DSN");
}

}  // namespace
