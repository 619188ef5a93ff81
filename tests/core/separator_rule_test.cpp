// Which separators can be chosen, and how a separator that can be the second
// byte of a character is told from one inside the items' text.
#include "core/separator_rule.h"

#include <gtest/gtest.h>

namespace {

// Every byte: the safe ones are those below 0x40 but 0x1A, and 0x7F; every byte
// that can stand second in a double-byte character is refused.
TEST(SeparatorRule, RefusedWhereItCanBeTheSecondByteOfACharacter) {
  for (int b = 0; b < 256; ++b) {
    const bool safe = (b < 0x40 && b != 0x1A) || b == 0x7F;
    EXPECT_EQ(SeparatorRefused(static_cast<uint8_t>(b)), !safe) << b;
  }
}

// Where the separator can be a second byte it divides only where a character
// starts; any other separator divides wherever it stands, as it always did.
TEST(SeparatorRule, DividesWhereACharacterStarts) {
  struct Case { uint8_t sep; Text text; bool holds; Text replaced; } cases[] = {
      {'|', "ポイント", false, "ポイント"},          // ポ is 83 7C
      {'|', "a|b", true, "a b"},
      {'|', "ポ|ポ", true, "ポ ポ"},
      {'|', "\x83|" "|", true, "\x83|" " "},       // the first | belongs to the lead byte
      {'@', "＠@", true, "＠ "},                    // ＠ is 81 97, then the byte 40 by itself
      {'@', "\x81@", false, "\x81@"},              // 81 40 is the full-width blank
      {'A', "アA", true, "ア "},                    // ア is 83 41
      {0x82, "\x83\x82" "a\x82", true, "\x83\x82" "a "},   // a lead byte as separator: where a character starts
      {',', "\x82,", true, "\x82 "},               // a comma is no second byte: byte by byte
      {' ', "a b", true, "a\x81\x40" "b"},         // the blank's stand-in is the full-width blank
      {'\t', "ポ\t", true, "ポ "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsSeparator(c.text, c.sep), c.holds) << int(c.sep) << " " << c.text;
    bool replaced = !c.holds;
    EXPECT_EQ(ReplaceSeparators(c.text, c.sep, replaced), c.replaced) << int(c.sep) << " " << c.text;
    EXPECT_EQ(replaced, c.holds) << int(c.sep) << " " << c.text;
  }
  // Stand-ins that take a value past 255 bytes cut it without splitting a character.
  bool replaced;
  EXPECT_EQ(ReplaceSeparators(Text(254, 'x') + " ", ' ', replaced), Text(254, 'x'));
}

// An item ending in a lone lead byte would take the separator after it for its
// second byte: where the separator can be one, a blank comes between.
TEST(SeparatorRule, ItemsOfALineReadBackAsWritten) {
  struct Case { uint8_t sep; Text item; Text line; } cases[] = {
      {'|', "ポ", "ポ|"},
      {'|', "ab\x83", "ab\x83 |"},
      {'|', "\x83\x83", "\x83\x83|"},   // 83 83 is a character
      {'|', "", "|"},
      {',', "ab\x83", "ab\x83,"},       // a comma cannot be taken: as it always was
  };
  for (const Case& c : cases) {
    std::string line;
    AppendItem(line, c.item, c.sep);
    EXPECT_EQ(line, c.line) << c.item;
  }
}

}  // namespace
