/*
 * Checks the text helpers on Shift_JIS bytes, where a trail byte can equal an ASCII character,
 * then the reading and formatting of numbers, and last the splitting of the command line.
 * Positions in a text count from 1, which leaves 0 free to mean not found.
 */
#include <gtest/gtest.h>

#include "ui/command_line.h"
#include "ui/text_ops.h"

namespace {

const Text kDbSpace = "\x81\x40";   // the double-byte space
const Text kKanji = "漢";           // 0x8A 0xBF

TEST(ByteClass, CountsLeadAndTrailFromTheLastSingleByte) {
  // The class is 0 for a single byte, 1 for a lead, 2 for a trail and -1 outside the text. In the
  // last case 0x9F is a trail byte that also lies in the lead range, so judging 0x40 by its
  // neighbour alone would make it a trail.
  struct Case { Text text; int pos; int want; } cases[] = {
      {kKanji, 1, 1}, {kKanji, 2, 2}, {"a" + kKanji, 3, 2}, {"ab", 1, 0}, {"ab", 2, 0},
      {"ab", 0, -1}, {"ab", 3, -1}, {kKanji + kKanji, 3, 1}, {kKanji + kKanji, 4, 2},
      {"\x88\x9F\x40", 3, 0},  // a trail byte that looks like "@", then a real "@"
  };
  for (const Case& c : cases) EXPECT_EQ(ByteClass(c.text, c.pos), c.want) << c.pos;
}

TEST(Trim, KeepsTheDoubleByteSpaceAndRemovesAsciiBlanks) {
  EXPECT_EQ(Trim("ab" + kDbSpace, true), "ab" + kDbSpace);
  EXPECT_EQ(Trim("ab  ", true), "ab");
  EXPECT_EQ(Trim("   ", true), "");
  EXPECT_EQ(Trim(" \tab \t", false), "ab");
  EXPECT_EQ(Trim("  ab", true), "  ab");
}

TEST(TextOps, CaseRepeatFindOverwrite) {
  EXPECT_EQ(ChangeCase("abC" + kKanji, 0), "ABC" + kKanji);
  EXPECT_EQ(ChangeCase("AbC", 1), "abc");
  // The trail byte 0x61 ("a") of a double-byte character is not a letter.
  EXPECT_EQ(ChangeCase("\x82\x61" "a", 0), "\x82\x61" "A");
  EXPECT_EQ(RepeatChar(-1, '*'), "");
  EXPECT_EQ(RepeatChar(300, '*').size(), 255u);
  // The 0x40 at position 2 is the trail byte of the double-byte space, so the match is at 4.
  EXPECT_EQ(FindFrom("\x40", "\x81\x40" "a\x40", 1), 4);
  EXPECT_EQ(FindFrom("b", "abcb", 3), 4);
  EXPECT_EQ(FindFrom("z", "abc", 1), 0);
  EXPECT_EQ(FindLast("\x40", "\x40" "\x81\x40"), 1);
  EXPECT_EQ(FindLast("b", "abcb"), 4);
  EXPECT_EQ(Overwrite("abcdef", 3, "XY"), "abXYef");
  EXPECT_EQ(Overwrite("abc", 3, "XYZ"), "abXYZ");
}

// The second argument sets the strictness: 0 turns bad text into 0, 1 gives kInvalidNumber and
// allows leading blanks only, 2 allows blanks at both ends. 2147483648 is one past the 32-bit
// maximum.
TEST(Numbers, IntegerRules) {
  EXPECT_EQ(IntValue("12x", 1), kInvalidNumber);
  EXPECT_EQ(IntValue("12x", 0), 0);
  EXPECT_EQ(IntValue(" 12 ", 2), 12);
  EXPECT_EQ(IntValue(" 12", 1), 12);
  EXPECT_EQ(IntValue("12 ", 1), kInvalidNumber);
  EXPECT_EQ(IntValue("$1F", 1), 31);
  EXPECT_EQ(IntValue("-7", 1), -7);
  EXPECT_EQ(IntValue("2147483648", 0), 0);
  EXPECT_EQ(IntValue("", 1), kInvalidNumber);
  EXPECT_EQ(HexValue("G"), -1);
  EXPECT_EQ(HexValue("1f"), 31);
  EXPECT_EQ(HexValue(""), -1);
  EXPECT_EQ(IntToText(42, 5), "   42");
  EXPECT_EQ(IntToText(123456, 3), "123456");
}

TEST(Numbers, RealRules) {
  struct Case { Text text; double want; } cases[] = {
      {"2.5", 2.5}, {" .5", 0.5}, {"-3e2", -300}, {"1.", 1}, {"+4", 4},
      {"12 ", kInvalidReal}, {"", kInvalidReal}, {"  ", kInvalidReal}, {"1e", kInvalidReal},
      {"abc", kInvalidReal}, {"2e38", kInvalidReal}, {"$10", kInvalidReal},
  };
  for (const Case& c : cases) EXPECT_EQ(RealValue(c.text, 1), c.want) << c.text;
  EXPECT_EQ(RealValue(" 7 ", 2), 7);
  EXPECT_EQ(RealValue("x", 0), 0);
}

// Below 1e9 in size these values print plainly, with at most six decimals and no trailing zeros;
// from 1e9 on they take an exponent and ten decimals.
TEST(Numbers, RealToText) {
  struct Case { double v; Text want; } cases[] = {
      {2.5, "2.5"}, {100, "100"}, {0, "0"}, {25, "25"}, {7.0710678118, "7.071068"},
      {-0.5, "-0.5"}, {999999999.5, "999999999.5"},
      {1e9, "1.0000000000E+09"}, {-1.5e10, "-1.5000000000E+10"}, {1234567890123.0, "1.2345678901E+12"},
      {1.23456789e9, "1.2345678900E+09"}, {-1e9, "-1.0000000000E+09"}, {-0.0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToText(c.v), c.want) << c.v;
}

TEST(Numbers, Power) {
  EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
  EXPECT_DOUBLE_EQ(Power(2, -2), 0.25);
  EXPECT_NEAR(Power(9, 0.5), 3, 1e-12);
}

TEST(CommandLine, SplitsAtInnerSlashes) {
  SetCommandLine({"DATA/B2", "/Z"});
  ASSERT_EQ(ParamPieceCount(), 3);
  EXPECT_EQ(ParamPiece(1), "DATA");
  EXPECT_EQ(ParamPiece(2), "/B2");
  EXPECT_EQ(ParamPiece(3), "/Z");
  EXPECT_EQ(ParamPiece(4), "");
  // The slash stays with the piece it opens, and a leading one makes no empty piece.
  SetCommandLine({"/B2/?"});
  EXPECT_EQ(ParamPieceCount(), 2);
}

}  // namespace
