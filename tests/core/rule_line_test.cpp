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

// Characters are compared whole: a double-byte character passes only when it is
// in the allowed text, a single byte only when it stands there by itself. The
// digits １２３ are 82 50 .. 82 52, ｱ is B1, ア 83 41.
TEST(RuleLine, AllowedCharactersAreComparedAsCharacters) {
  auto rule = [](const Text& allowed) { return "\x01 \x02N\x06" + allowed + "\x07\x08\x09"; };
  struct Case { Text allowed, typed; bool passes; } cases[] = {
      {"0123456789", "12", true},
      {"0123456789", "", true},
      {"0123456789", "12a", false},
      {"", "anything", true},              // 06 07 side by side: no restriction
      {"１２３", "１２３２", true},
      {"１２３", "PQR", false},            // the second bytes of １２３
      {"１２３", "P", false},
      {"１２３", "４", false},             // 82 53: same first byte
      {"PQ", "１", false},                 // P is 50, but not as a character of its own
      {"はいえ", "はい", true},
      {"はいえ", "いいえ", true},
      {"はいえ", "あ", false},             // 82 A0 shares its first byte with は 82 CD
      {"ｱｲ", "ｱｲｱ", true},                // half-width katakana are single bytes
      {"ｱｲ", "ア", false},
      {"ア", "ｱ", false},
      {"\x83", "\x83", true},              // a lone lead byte at the end is a character of its own
      {"\x83", "\x83\x41", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TextAllowed(rule(c.allowed), c.typed), c.passes) << c.allowed << " " << c.typed;
  EXPECT_TRUE(TextAllowed(kDefault, "anything"));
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
      // The first character, not the first byte: all hiragana and full-width digits
      // share the first byte 82.
      {"１:3/２:5", "２", 5},
      {"１:3/２:5", "１０", 3},
      {"１:3/２:5", "３", 0},
      {"はい:4", "はい", 4},
      {"はい:4", "いいえ", 4},    // い is one of the clause's characters
      {"はい:4", "ええ", 0},
      {"は:4/い:6", "いいえ", 6},
      {"P:7", "１", 0},           // １ is 82 50: P is not its first character
      {"１:3", "P", 0},
      {"ｱ:8/ア:9", "アイ", 9},
      {"ｱ:8/ア:9", "ｱｲ", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(JumpTarget(rule(c.spec), c.answer, 20), c.target) << c.spec << " " << c.answer;
  EXPECT_EQ(JumpTarget(kDefault, "1", 20), 0);
}

}  // namespace
