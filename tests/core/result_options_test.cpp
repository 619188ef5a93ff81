// The keys of the tabulation results in the settings file: how the reader takes
// them, and how saving the settings page rewrites them and nothing else.
#include "core/result_options.h"

#include "../ui/ui_test_support.h"

namespace {

using ResultOptionsTest = UiTest;

// The first four checks need the settings still at their defaults, so nothing may be applied
// before them. The second text is applied on top of the first with no reset between.
TEST_F(ResultOptionsTest, AllOffByDefaultAndReadAsTheOtherKeys) {
  EXPECT_FALSE(InstallSettings.percent);
  EXPECT_EQ(InstallSettings.crossPercent, "R");
  EXPECT_FALSE(InstallSettings.chiSquare);
  EXPECT_FALSE(InstallSettings.valueLabels);
  // Key case and the spaces around = do not matter, and "; on" is cut from the value. The last
  // line is a comment as a whole, so LABELS stays 1.
  ApplyInstallSettings("percent = 1 ; on\r\nCROSSPCT=tc\r\nCHISQ=1\r\nLABELS=1\r\n;LABELS=0\r\n");
  EXPECT_TRUE(InstallSettings.percent);
  EXPECT_EQ(InstallSettings.crossPercent, "CT");   // always in the order R, C, T
  EXPECT_TRUE(InstallSettings.chiSquare);
  EXPECT_TRUE(InstallSettings.valueLabels);
  // PERCENT=0 has to clear the true left by the first text. Neither CROSSPCT line holds a usable
  // letter, and the result stays empty instead of going back to the default R.
  ApplyInstallSettings("PERCENT=0\r\nCROSSPCT=\r\nCROSSPCT=x\r\n");
  EXPECT_FALSE(InstallSettings.percent);
  EXPECT_EQ(InstallSettings.crossPercent, "");
  // The second R and the X are dropped, t and c are raised to capitals, and R, T, C is put in the
  // order R, C, T.
  EXPECT_EQ(CrossPercentLetters("RRtXc"), "RCT");
}

TEST_F(ResultOptionsTest, SavingRewritesOnlyItsKeysAndKeepsEveryOtherLine) {
  // Keys that the text lacks are added in the order of these pairs.
  const std::vector<std::pair<Text, Text>> values = {{"PERCENT", "1"}, {"CROSSPCT", "RC"}, {"CHISQ", "0"}, {"LABELS", "1"}};
  // Lines between two marker lines must come out unchanged, even one that starts with PERCENT=0;
  // the same key after the closing marker is rewritten.
  const std::string marker = "CHILDMENU%";
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"an empty file gets the keys", "", "PERCENT=1\r\nCROSSPCT=RC\r\nCHISQ=0\r\nLABELS=1\r\n"},
      {"values replaced, comments and other keys kept, the missing ones added",
       "; colours\r\nCOLOR1=6D\r\npercent = 0 ; pct\r\nLINE0=25\r\n;CHISQ=1\r\nchisq=1\r\n",
       "; colours\r\nCOLOR1=6D\r\nPERCENT=1 ; pct\r\nLINE0=25\r\n;CHISQ=1\r\nCHISQ=0\r\nCROSSPCT=RC\r\nLABELS=1\r\n"},
      {"every line of a key (the reader takes the last)", "LABELS=0\r\nLABELS=0\r\n",
       "LABELS=1\r\nLABELS=1\r\nPERCENT=1\r\nCROSSPCT=RC\r\nCHISQ=0\r\n"},
      {"a last line without its end, LF lines kept as LF", "LINE0=20\nPWIDTH=80",
       "LINE0=20\nPWIDTH=80\nPERCENT=1\nCROSSPCT=RC\nCHISQ=0\nLABELS=1\n"},
      {"the child menu stays whole and the new keys come before it",
       "LINE0=25\r\nCHILDMENU%\r\nPERCENT=0 menu text\r\nls -l\r\nCHILDMENU%\r\nPERCENT=0\r\n",
       "LINE0=25\r\nCROSSPCT=RC\r\nCHISQ=0\r\nLABELS=1\r\nCHILDMENU%\r\nPERCENT=0 menu text\r\nls -l\r\nCHILDMENU%\r\n"
       "PERCENT=1\r\n"},
      {"a line without = is no key", "PERCENT\r\n", "PERCENT\r\nPERCENT=1\r\nCROSSPCT=RC\r\nCHISQ=0\r\nLABELS=1\r\n"},
  };
  for (const auto& c : cases) {
    const std::string after = RewriteSettingsText(c.before, values, marker);
    EXPECT_EQ(after, c.after) << c.what;
    // What was written reads back as the page had it.
    ResetInstallSettings();
    // The reset just before matters: without it, values left by the previous case could satisfy
    // these checks.
    ApplyInstallSettings(after);
    EXPECT_TRUE(InstallSettings.percent) << c.what;
    EXPECT_EQ(InstallSettings.crossPercent, "RC") << c.what;
    EXPECT_TRUE(InstallSettings.valueLabels) << c.what;
  }
}

TEST_F(ResultOptionsTest, ThePageShowsEveryKeyWithItsValue) {
  // A new option changes this count and the list below.
  ASSERT_EQ(ResultOptions().size(), 5u);
  InstallSettingsRecord s;
  s.percent = true;
  // RT differs from the default R, so the list shows that the value comes from the record passed
  // in.
  s.crossPercent = "RT";
  std::vector<Text> shown;
  for (const ResultOption& o : ResultOptions()) shown.push_back(Text(o.key) + "=" + OptionValue(s, o));
  EXPECT_EQ(shown, (std::vector<Text>{"PERCENT=1", "CROSSPCT=RT", "CHISQ=0", "LABELS=0", "RESULTXLSX=0"}));
}

}  // namespace
