/*
 * Drives the program from its main menu with scripted keys and checks the captured screens, in
 * dump order, and the exit code: a confirmed quit gives 0, a script that runs out gives 3.
 */
#include "e2e_support.h"

namespace {

using MainMenuRun = E2eTest;

TEST_F(MainMenuRun, DrawsTheMenuTheClockAndTheStatusLine) {
  TavroRun r = Run("<DUMP><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(r.Row(0, 1).substr(71, 8), "12:00:00");
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 :"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 6)), U8(u8"          1) データ   入力/編集"));
  EXPECT_NE(r.Row(0, 19).find(U8(u8"Q) 終    了")), std::string::npos);
  EXPECT_NE(r.Row(0, 7).find(U8(u8"類型集計プログラム ver.３")), std::string::npos);
  EXPECT_EQ(r.Row(0, 25).substr(0, 12), "    --------");
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(MainMenuRun, QuitQuestionNoReturnsAndTheScriptRunningOutEndsWith3) {
  // The first dump holds the quit question; n takes it away, so the second dump shows the screen
  // without it. The keys then run out while the program is still running, hence exit code 3.
  TavroRun r = Run("<DOWN><DOWN><ESC><DUMP>n<DUMP>");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"終了しますか ? (y/n) ")));
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"終了しますか")));
  EXPECT_EQ(r.exitCode, 3);
}

TEST_F(MainMenuRun, EntriesThatNeedATargetShowMessageOne) {
  const std::string message1 = U8(u8"対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。");
  for (const char* key : {"1", "2", "3", "5", "7", "S", "C"}) {
    // Each key gets a run of its own with no target installed; the message must come up with the
    // menu still on the screen.
    TavroRun r = Run(std::string(key) + "<DUMP><ESC>y");
    ASSERT_GE(r.screens.size(), 1u) << key;
    EXPECT_TRUE(r.ScreenHas(0, message1)) << key;
    EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー "))) << key;
  }
  // Q asks the quit question too.
  TavroRun q = Run("Q<DUMP>y");
  EXPECT_TRUE(q.ScreenHas(0, U8(u8"終了しますか ? (y/n) ")));
  EXPECT_EQ(q.exitCode, 0);
}

TEST_F(MainMenuRun, IdlePictureClearsTheInformationWindow) {
  TavroRun r = Run("<C-D>x<DUMP><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_FALSE(r.ScreenHas(0, U8(u8"類型集計プログラム")));
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
