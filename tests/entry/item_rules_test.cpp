#include <vector>

#include "entry/item_rules.h"
#include "entry_fixture.h"
#include "ui/keys.h"

namespace {

std::vector<uint16_t> gRaised;
void Capture(int32_t, uint16_t code) { gRaised.push_back(code); }

class ItemRulesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gRaised.clear();
    // One code per mode, so the codes raised tell which modes were switched.
    InstallSettings.fepInt = 0xDC;
    for (int m = 0; m <= 5; ++m) InstallSettings.fepMode[m][0] = static_cast<uint16_t>(0x10 * m + m);
    SetInputModeBackend(Capture);
  }
  void TearDown() override {
    SetInputModeBackend(nullptr);
    ResetInstallSettings();
  }
  // A rule line with the sound and input type given.
  static Text Rule(char sound, char type) { return Text("\x01") + sound + "\x02" + type + "\x06\x07\x08\x09"; }
};

TEST_F(ItemRulesTest, SoundAndInputModeAroundTheField) {
  struct Case {
    Text rule;
    int beepMs;
    std::vector<uint16_t> before, after;
  } cases[] = {
      {Rule('B', 'N'), 30, {}, {}},
      {Rule(' ', 'R'), 0, {0x11}, {0x55}},
      {Rule(' ', 'K'), 0, {0x22}, {0x55}},
      {Rule('B', 'h'), 30, {0x33}, {0x55}},
      // Any other type switches nothing on, but the front end still goes off.
      {Rule(' ', 'x'), 0, {}, {0x55}},
      // A line cut short reads as no sound and normal input.
      {Text("\x01"), 0, {}, {}},
  };
  for (const Case& c : cases) {
    gRaised.clear();
    int64_t t0 = NowMs();
    BeforeItemInput(c.rule);
    EXPECT_EQ(NowMs() - t0, c.beepMs) << c.rule;
    EXPECT_EQ(gRaised, c.before) << c.rule;
    gRaised.clear();
    AfterItemInput(c.rule);
    EXPECT_EQ(gRaised, c.after) << c.rule;
  }
}

TEST_F(ItemRulesTest, AllowedCharactersAreCheckedOnlyWhenChanged) {
  const Text digits = "\x01 \x02N\x06" "0123456789\x07\x08\x09";
  const Text wide = "\x01 \x02N\x06１\x07\x08\x09";   // the bytes 82 50
  struct Case {
    Text rule, typed, stored;
    bool passes;
  } cases[] = {
      {digits, "12", "", true},
      {digits, "12a", "", false},
      {digits, "12a", "12a", true},    // left again without a change
      {digits, "", "5", true},
      {Text("\x01 \x02N\x06\x07\x08\x09"), "anything", "", true},   // empty field allows everything
      {Text("\x01 \x02N"), "anything", "", true},                   // no field at all
      {wide, "１", "", true},
      {wide, "２", "", false},     // 82 51: another character
      {wide, "P", "", false},      // 0x50 is the second byte of １, no character of its own
      {wide, "P", "P", true},      // left again without a change
  };
  for (const Case& c : cases) EXPECT_EQ(CheckAllowedChars(c.rule, c.typed, c.stored), c.passes) << c.typed;
}

TEST_F(ItemRulesTest, JumpsTakeTheFirstMatchingClauseWithATargetInRange) {
  auto rule = [](const Text& jumps) { return "\x01 \x02N\x06\x07\x08" + jumps + "\x09"; };
  struct Case {
    Text jumps, answer;
    int target;
  } cases[] = {
      {"12:10/3:11", "2", 10},
      {"12:10/3:11", "3abc", 11},
      {"12:10/3:11", "4", 0},
      {"12:10/3:11", "", 0},
      {"1:0/1:21/1:x/1:5", "1", 5},   // 0, above the count and no number are passed over
      {"12/1:4", "1", 4},             // the clause without ":" never matches
      {"12/1:4", "2", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyItemJump(rule(c.jumps), c.answer, kEnterKeyText, 20), c.target) << c.jumps << " " << c.answer;
  // Only RETURN jumps.
  EXPECT_EQ(ApplyItemJump(rule("12:10"), "2", KeyText(kKeyUp), 20), 0);
  EXPECT_EQ(ApplyItemJump(rule("12:10"), "2", Text("\0\x01" "B", 3), 20), 0);
}

}  // namespace
