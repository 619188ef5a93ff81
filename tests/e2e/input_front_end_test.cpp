#include "entry_files.h"

namespace {

// Entry of a design whose items ask for the input kinds: Q1 romaji to katakana,
// Q2 romaji to kanji, Q3 normal, with our converter and the test dictionary.
class FrontEndEntryRun : public EntryRun {
 protected:
  void SetUp() override {
    EntryRun::SetUp();
    CopyFromSource("tests/ui/fixtures/skk_fixture.jisyo", "work/SKK.DIC");
    Design({{"Name", RuleLine(' ', 'h')}, {"City", RuleLine(' ', 'R')}, {"Code", RuleLine(' ', 'N')}});
  }
  // The dictionary named by a DOS path (the unit tests name theirs by host paths).
  void Settings(const std::string& extra) {
    WriteFile("prog/TAVSET.INI", "FEPINT=1\r\nFEPNAME=TAVRO\r\nFEPDIC=D:\\SKK.DIC\r\n" + extra);
  }
  static std::string Tag(const TavroRun& r, size_t dump) { return r.Row(dump, 25).substr(0, 24); }
};

TEST_F(FrontEndEntryRun, EachItemTypesInTheKindItsRuleAsks) {
  Settings("");
  TavroRun r = Run("1yamada<DUMP><ENTER>toukyou<SPACE><DUMP><ENTER><ENTER>abc<DUMP><ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(), "ﾔﾏﾀﾞ,東京,abc,*****\r\n");
  ASSERT_GE(r.screens.size(), 3u);
  // While a field with an input kind is open, its label stands at the bottom left.
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"    1] Name･ ﾔﾏﾀﾞ"));
  EXPECT_EQ(Tag(r, 0).rfind(U8(u8"ﾛｰﾏ>ｶﾅ "), 0), 0u) << Tag(r, 0);
  // The candidate stands in the field, with its number among the four offered.
  EXPECT_EQ(RightTrimmed(r.Row(1, 4)), U8(u8"    2] City･ 東京"));
  EXPECT_EQ(Tag(r, 1).rfind(U8(u8"ﾛｰﾏ漢字 1/4 "), 0), 0u) << Tag(r, 1);
  // A normal item: plain ASCII, and the status line as the entry screen has it.
  EXPECT_EQ(RightTrimmed(r.Row(2, 5)), U8(u8"    3] Code･ abc"));
  EXPECT_EQ(r.Row(2, 25).substr(0, 12), "    --------");
}

TEST_F(FrontEndEntryRun, WithTheControlOffTypingStaysAsTyped) {
  // No settings file: FEPINT is 0 and the rules' input kinds switch nothing.
  TavroRun r = Run("1yamada<ENTER>toukyou<SPACE><ENTER>abc<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(), "yamada,toukyou,abc,*****\r\n");
}

TEST_F(FrontEndEntryRun, SwitchCommandsRunAroundEachField) {
  // Another front end, switched by commands: ours stays out, the commands run.
  WriteFile("prog/TAVSET.INI", "FEPINT=1\r\nFEPNAME=IBUS\r\nFEPCMD1=echo on1 >> " + work +
                                   "/switch.log\r\nFEPCMD3=echo on3 >> " + work + "/switch.log\r\nFEPCMD5=echo off >> " +
                                   work + "/switch.log\r\n");
  TavroRun r = Run("1yamada<ENTER>toukyou<ENTER>abc<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(), "yamada,toukyou,abc,*****\r\n");
  // Start-up: 0 then 5; Q1: 3 and 5; Q2: 1 and 5; Q3 (normal) nothing; main menu: 5
  // before each pass; exit: 5.
  std::string log = ReadFile("work/switch.log");
  EXPECT_EQ(log.substr(0, 4), "off\n");
  EXPECT_NE(log.find("on3\noff\non1\noff\n"), std::string::npos) << log;
}

}  // namespace
