#include "core/rule_line.h"

#include <gtest/gtest.h>

namespace {

const Text kDefault = "\x01 \x02N\x06\x07\x08\x09";

TEST(RuleLine, DefaultLinesAndPositionsTwoAndFour) {
  EXPECT_EQ(DefaultRuleLine(false), kDefault);
  EXPECT_EQ(DefaultRuleLine(true), "\x01" "B\x02N\x06\x07\x08\x09");
  EXPECT_FALSE(RuleSoundOn(kDefault));
  EXPECT_TRUE(RuleSoundOn(DefaultRuleLine(true)));
  EXPECT_EQ(RuleInputType("\x01 \x02R"), 'R');
  // Lines too short to hold the positions read as blank and "N".
  for (const Text& shortLine : {Text(), Text("\x01"), Text("\x01" "B\x02")}) {
    EXPECT_EQ(RuleInputType(shortLine), 'N');
  }
  EXPECT_TRUE(RuleSoundOn("\x01" "B"));
  EXPECT_FALSE(RuleSoundOn("\x01"));

  Text r = kDefault;
  SetRuleSound(r, true);
  EXPECT_EQ(r, "\x01" "B\x02N\x06\x07\x08\x09");  // only byte 2 changes
  SetRuleInputType(r, 'h');
  EXPECT_EQ(r, "\x01" "B\x02h\x06\x07\x08\x09");
  Text cut = "\x01";
  SetRuleInputType(cut, 'K');
  EXPECT_EQ(cut, "\x01 \x02K");
}

TEST(RuleLine, DelimitedFieldsNeedOneByteBetweenTheMarkers) {
  struct Case { Text rule; bool present; Text allowed; };
  const Case cases[] = {
      {kDefault, false, ""},                                     // 06 07 side by side: no restriction
      {"\x01 \x02N\x06" "0123\x07\x08\x09", true, "0123"},
      {"\x01 \x02N\x07" "12\x06" "34\x07", false, ""},           // the first 07 comes before the 06
      {"\x01 \x02N", false, ""},                                 // no field at all
      {"\x01 \x02N\x06" "12", false, ""},                        // no closing byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuleFieldPresent(c.rule, kAllowedOpen, kAllowedClose), c.present);
    EXPECT_EQ(AllowedChars(c.rule), c.allowed);
  }
  EXPECT_EQ(JumpSpec("\x01 \x02N\x06\x07\x08" "12:10/3:11\x09"), "12:10/3:11");
}

TEST(RuleLine, WritingAFieldReplacesItOrAppendsIt) {
  Text r = kDefault;
  SetAllowedChars(r, "0-9");
  EXPECT_EQ(r, "\x01 \x02N\x06" "0-9\x07\x08\x09");
  SetAllowedChars(r, "");  // emptied: the markers stay
  EXPECT_EQ(r, kDefault);
  Text bare = "\x01 \x02N";
  SetJumpSpec(bare, "1:3");
  EXPECT_EQ(bare, "\x01 \x02N\x08" "1:3\x09");
  SetJumpSpec(bare, "2:4");
  EXPECT_EQ(bare, "\x01 \x02N\x08" "2:4\x09");
  Text open = "\x01 \x02N\x06" "12";
  SetAllowedChars(open, "9");
  EXPECT_EQ(open, "\x01 \x02N\x06" "9\x07" "12");
}

TEST(RuleLine, CsvFlagDigit) {
  EXPECT_EQ(RuleCsvFlags(kDefault), 0);
  EXPECT_EQ(RuleCsvFlags(kDefault + "\x0A" "3"), 3);
  EXPECT_EQ(RuleCsvFlags(kDefault + "\x0A"), 0);
  EXPECT_EQ(RuleCsvFlags(kDefault + "\x0A" "x"), 0);
  Text r = kDefault;
  SetRuleCsvFlags(r, 2);
  EXPECT_EQ(r, kDefault + "\x0A" "2");
  SetRuleCsvFlags(r, 1);  // replaced in place
  EXPECT_EQ(r, kDefault + "\x0A" "1");
  Text bareMark = kDefault + "\x0A";
  SetRuleCsvFlags(bareMark, 3);
  EXPECT_EQ(bareMark, kDefault + "\x0A" "3");
}

TEST(RuleLine, AllowedCharactersAreCheckedByteByByte) {
  const Text digits = "\x01 \x02N\x06" "0123456789\x07\x08\x09";
  EXPECT_TRUE(TextAllowed(digits, "12"));
  EXPECT_TRUE(TextAllowed(digits, ""));
  EXPECT_FALSE(TextAllowed(digits, "12a"));
  EXPECT_TRUE(TextAllowed(kDefault, "anything"));
  // あ is 82 A0, い 82 A2: each byte of a character must be allowed itself.
  const Text kana = "\x01 \x02N\x06\x82\xA0\x07\x08\x09";
  EXPECT_TRUE(TextAllowed(kana, "\x82\xA0"));
  EXPECT_FALSE(TextAllowed(kana, "\x82\xA2"));
}

TEST(RuleLine, JumpTargets) {
  auto rule = [](const Text& spec) { return "\x01 \x02N\x06\x07\x08" + spec + "\x09"; };
  struct Case { Text spec; Text answer; int target; };
  const Case cases[] = {
      {"12:10/3:11", "2", 10},
      {"12:10/3:11", "1x", 10},
      {"12:10/3:11", "35", 11},
      {"12:10/3:11", "4", 0},
      {"12:10/3:11", "", 0},
      {"1:0/1:5", "1", 5},       // target 0 is passed over
      {"1:99/1:5", "1", 5},      // beyond the item count
      {"1:x/1:6", "1", 6},       // not a number
      {"12/3:11", "1", 0},       // a clause without its colon never matches
      {"12/3:11", "3", 11},
      {"", "1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(JumpTarget(rule(c.spec), c.answer, 20), c.target) << c.spec << " " << c.answer;
  EXPECT_EQ(JumpTarget(kDefault, "1", 20), 0);
}

}  // namespace
