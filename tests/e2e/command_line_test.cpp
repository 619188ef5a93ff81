#include "e2e_support.h"

namespace {

using CommandLine = E2eTest;

TEST_F(CommandLine, HelpAndErrorsEndBeforeTheScreen) {
  const std::string help = U8(u8"パラメータ    /?   It's me.\n"
                              u8"              /Bn  終了時背景  0:クリア 2:背景色を残す\n");
  const std::string error = U8(u8"パラメータ指定誤り   Use /?\n");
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

TEST_F(CommandLine, BackgroundOptionsStartNormally) {
  for (const char* arg : {"/B2", "-b1", "/B", "/b0"}) {
    TavroRun r = Run("<ESC>y", {arg});
    EXPECT_EQ(r.exitCode, 0) << arg;
    EXPECT_EQ(r.stdoutText, "") << arg;
    ASSERT_FALSE(r.screens.empty()) << arg;
    EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー "))) << arg;
  }
}

}  // namespace
