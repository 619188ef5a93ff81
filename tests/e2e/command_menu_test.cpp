#include "e2e_support.h"

namespace {

class CommandMenuRun : public E2eTest {
 protected:
  void Settings(const std::string& body) { WriteFile("prog/TAVSET.INI", body); }
};

const char* kMenu =
    "; commands of the D menu\r\n"
    "CHILDMENU%\r\n"
    "A) echo and wait\r\n"
    "echo hello > OUT1.TXT@\r\n"
    "B) with parameters\r\n"
    "echo %\r\n"
    "C) plain\r\n"
    "touch PLAIN.TXT\r\n"
    "CHILDMENU%\r\n";

TEST_F(CommandMenuRun, RunsThroughTheInterpreterAndWaitsOnAt) {
  Settings(kMenu);
  TavroRun r = Run("D<DUMP>Ax<DUMP><ESC>y", {}, {{"SHELL", "/bin/sh"}});
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" MS-DOS ｺﾏﾝﾄﾞ ")));
  EXPECT_TRUE(r.ScreenHas(0, "A) echo and wait"));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"O) ＭＳ-ＤＯＳ")));
  EXPECT_EQ(ReadFile("work/OUT1.TXT"), "hello\n");
  EXPECT_NE(r.stdoutText.find("--- Hit Any Key --- "), std::string::npos);
  // The screen is rebuilt: the main menu again.
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(CommandMenuRun, PercentAsksForParametersAndEscRunsNothing) {
  Settings(kMenu);
  TavroRun r = Run("DB<DUMP>done > OUT2.TXT<ENTER><ESC>y", {}, {{"SHELL", "/bin/sh"}});
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" ﾊﾟﾗﾒｰﾀ ")));
  EXPECT_TRUE(r.ScreenHas(0, "echo "));
  EXPECT_EQ(ReadFile("work/OUT2.TXT"), "done\n");
  TavroRun esc = Run("DBnever > OUT3.TXT<ESC><ESC>y", {}, {{"SHELL", "/bin/sh"}});
  EXPECT_FALSE(Exists("work/OUT3.TXT"));
  EXPECT_EQ(esc.exitCode, 0);
}

TEST_F(CommandMenuRun, AtMostFifteenEntriesThenTheInterpreter) {
  std::string body = "CHILDMENU%\r\n";
  for (char c = 'A'; c <= 'Q'; ++c) body += std::string(1, c) + ") entry\r\ntrue\r\n";
  Settings(body);
  TavroRun r = Run("D<DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, "O) entry"));
  EXPECT_FALSE(r.ScreenHas(0, "P) entry"));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"O) ＭＳ-ＤＯＳ")));
}

TEST_F(CommandMenuRun, WithoutSettingsOnlyTheInterpreter) {
  TavroRun r = Run("D<DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"O) ＭＳ-ＤＯＳ")));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(CommandMenuRun, InteractiveShellShowsTheHintAndComesBack) {
  // The shell reads "exit" from its standard input, which a run gets from /dev/null.
  TavroRun r = Run("DO<DUMP><ESC>y", {}, {{"SHELL", "/bin/sh"}});
  // No key of a terminal types the word: the hint promises none.
  EXPECT_NE(r.stdoutText.find(U8(u8"EXIT で tavro に戻ります")), std::string::npos) << r.stdoutText;
  EXPECT_EQ(r.stdoutText.find(U8(u8"f･10")), std::string::npos);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー ")));
}

TEST_F(CommandMenuRun, AShellThatCannotBeStartedIsSaid) {
  Settings(kMenu);
  // Only the interactive interpreter is the user's shell.
  TavroRun r = Run("DO<DUMP><ESC>y", {}, {{"SHELL", "/nonexistent/shell"}, {"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 0);
  // The start-up's message first (no target), then this one, then the <DUMP>.
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"コマンドインタプリタ /nonexistent/shell (SHELL) を起動できません。")));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" メインメニュー ")));
}

TEST_F(CommandMenuRun, ConfiguredCommandsRunWithTheSystemShellWhateverTheUsersShell) {
  Settings(kMenu);
  // A command line of the settings file is shell syntax written once for every
  // user: /bin/sh runs it, not a login shell that may be another language.
  TavroRun r = Run("DAx<ESC>y", {}, {{"SHELL", "/nonexistent/shell"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/OUT1.TXT"), "hello\n");
  EXPECT_NE(r.stdoutText.find("--- Hit Any Key --- "), std::string::npos);
}

TEST_F(CommandMenuRun, UsageScreen) {
  TavroRun r = Run("E<DUMP><ESC><DUMP><ESC>y");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" 使 用 説 明 ")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"ＴＡＶＲＯ には、ドキュメントファイルを読む機能はありません。")));
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"ドキュメントファイル")));
}

}  // namespace
