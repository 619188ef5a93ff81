/*
 * Starts the program with different parameters and checks whether it prints and ends or goes on to
 * its screens. An empty list of screens is the evidence that it ended first. The exit code is 0 in
 * each case here, even for a wrong parameter, so the printed text has to tell help from error.
 */
#include "e2e_support.h"

namespace {

using CommandLine = E2eTest;

TEST_F(CommandLine, HelpAndErrorsEndBeforeTheScreen) {
  const std::string help = U8(u8"パラメータ    /?   It's me.\n"
                              u8"              /Bn  終了時背景  0:クリア 2:背景色を残す\n");
  const std::string error = U8(u8"パラメータ指定誤り   Use /?\n");
  // "/B2/?" is a single argument and is not split into two options, and a second parameter is an
  // error even if each is valid alone.
  struct Case { std::vector<std::string> args; std::string out; } cases[] = {
      {{"/?"}, help}, {{"-?"}, help}, {{"/B2/?"}, error}, {{"B2"}, error}, {{"/X"}, error},
      {{"/B2", "/B1"}, error},
  };
  for (const Case& c : cases) {
    TavroRun r = Run("", c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0];
    EXPECT_EQ(r.stdoutText, c.out) << c.args[0];
    EXPECT_TRUE(r.screens.empty()) << c.args[0];
  }
}

TEST_F(CommandLine, LongOptionsPrintAndEndBeforeTheScreen) {
  struct Case {
    std::vector<std::string> args;
    // LC_ALL overrides LANG when it is not empty: Japanese LANG with LC_ALL=C gives English help.
    std::map<std::string, std::string> env;
    std::vector<std::string> shown;  // texts the output holds
  } cases[] = {
      {{"--version"}, {}, {"tavro 3.40\n"}},
      {{"--help"}, {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, {"Usage: tavro [/Bn]\n", "  /Bn  ", "  /?  ", "--version", "man tavro"}},
      {{"--help", "ignored"}, {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, {U8(u8"使い方: tavro [/Bn]\n"), U8(u8"終了時の画面")}},
      {{"--help"}, {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, {"Usage: tavro"}},
  };
  for (const Case& c : cases) {
    TavroRun r = Run("", c.args, c.env);
    EXPECT_EQ(r.exitCode, 0) << c.args[0];
    for (const std::string& text : c.shown) EXPECT_NE(r.stdoutText.find(text), std::string::npos) << text;
    EXPECT_TRUE(r.screens.empty()) << c.args[0];
  }
  // Anything else is still the screen program's own parameter error.
  TavroRun other = Run("", {"--helpme"});
  EXPECT_EQ(other.stdoutText, U8(u8"パラメータ指定誤り   Use /?\n"));
}

TEST_F(CommandLine, BackgroundOptionsStartNormally) {
  // The digit may be left out, and a dash or a small b works too.
  for (const char* arg : {"/B2", "-b1", "/B", "/b0"}) {
    TavroRun r = Run("<ESC>y", {arg});
    EXPECT_EQ(r.exitCode, 0) << arg;
    EXPECT_EQ(r.stdoutText, "") << arg;
    ASSERT_FALSE(r.screens.empty()) << arg;
    EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー "))) << arg;
  }
}

}  // namespace
