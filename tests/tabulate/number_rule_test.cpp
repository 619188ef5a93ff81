/*
 * Feeds tables of texts and integers to the number readers and the range clamp, and compares what
 * comes back with the expected result in the same row. Refused input has expected results too:
 * zero for the number, and false where the function returns a flag. The exception is a class base,
 * which can survive a refused width.
 */
#include <gtest/gtest.h>

#include "tabulate/number_rule.h"
#include "tabulate/simple_setup.h"
#include "tabulate/tabulation_setup.h"

namespace {

// A trailing blank or a tab refuses the text, though leading blanks pass. A point needs a digit on
// one side, an exponent needs digits after it, and size counts too: 1.7e38 passes, 2e38 does not.
TEST(ReadNumber, TheRuleOfTabulation) {
  struct Case { Text text; bool valid; double value; } cases[] = {
      {"20", true, 20},        {" 20", true, 20},       {"20 ", false, 0},      {"", false, 0},
      {"   ", false, 0},       {"x", false, 0},         {"1x", false, 0},       {".5", true, 0.5},
      {"-.5", true, -0.5},     {"+4", true, 4},         {"1.", true, 1},        {".", false, 0},
      {"-", false, 0},         {"1e3", true, 1000},     {"2.5E-1", true, 0.25}, {"1e", false, 0},
      {"1e+", false, 0},       {"e5", false, 0},        {"$10", false, 0},      {"1,000", false, 0},
      {"\t5", false, 0},       {"１", false, 0},        {"0.1", true, 0.1},     {"007", true, 7},
      {"-2147483648", true, -2147483648.0},              {"1.7e38", true, 1.7e38}, {"2e38", false, 0},
      {"123456789012345678", true, 123456789012345678.0}, {"0.000000000000000000000001", true, 1e-24},
      {"9.99", true, 9.99},    {"499.9", true, 499.9},  {"-0", true, 0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a refused text passes only if ReadNumber writes 0 over it.
    double v = -1;
    EXPECT_EQ(ReadNumber(c.text, v), c.valid) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // The same numbers as the program's general reader, which has no flag.
    if (c.valid && c.value != -2147483648.0) {
      EXPECT_EQ(v, RealValue(c.text, 1)) << c.text;
    }
  }
}

// Decimal numbers beyond 32 bits are held at the ends of the range, so that the
// clamps of the range hold them to the records there are.
TEST(ReadRecordNumber, InvalidGivesZeroAndTooLargeIsHeld) {
  // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; INT32_MAX is wanted instead. A
  // hexadecimal text that is too large gives 0 and is not held.
  struct Case { Text text; int32_t want; } cases[] = {
      {"12", 12}, {" 12", 12}, {"12 ", 0}, {"x", 0}, {"", 0}, {"$1F", 31}, {"-3", -3},
      {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"4294967297", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"-99999999999", INT32_MIN}, {"+4294967297", INT32_MAX},
      {"4294967297x", 0}, {"-", 0}, {"$1FFFFFFFF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRecordNumber(c.text), c.want) << c.text;
}

// The two halves are judged apart: "/5" returns false for want of a width yet still delivers base
// 5, while "10/abc" is accepted with base 0.
TEST(ClassText, WidthBeforeTheSlashBaseAfterIt) {
  struct Case { Text text; bool ok; double width, base; } cases[] = {
      {"10", true, 10, 0},     {"10/", true, 10, 0},  {"10/abc", true, 10, 0}, {"2.5/1", true, 2.5, 1},
      {"5/-3", true, 5, -3},   {" 10/ 2", true, 10, 2}, {"-10", true, -10, 0},
      {"/5", false, 0, 5},     {"0/5", false, 0, 5},  {"abc", false, 0, 0},    {"10 /5", false, 0, 5},
      {"", false, 0, 0},       {"1e400", false, 0, 0},
  };
  for (const Case& c : cases) {
    double w = -99, b = -99;
    EXPECT_EQ(ReadClassText(c.text, w, b), c.ok) << c.text;
    // The width is left unchecked after a refusal, but the base never is.
    if (c.ok) {
      EXPECT_EQ(w, c.width) << c.text;
    }
    EXPECT_EQ(b, c.base) << c.text;
  }
}

// With 9 to 0 of 4 records, the start comes down to 4 and the end is then raised to it. With no
// records both become 0, not 1.
TEST(RangeClamps, InTheirOrder) {
  struct Case { int32_t start, end, count, wantStart, wantEnd; } cases[] = {
      {1, 4, 4, 1, 4},  {0, 99, 4, 1, 4}, {9, 0, 4, 4, 4},  {3, 1, 4, 3, 3},
      {-5, 2, 4, 1, 2}, {2, 2, 4, 2, 2},  {1, 0, 0, 0, 0},  {5, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // ClampRange changes its arguments in place; the copies keep the row intact for the messages.
    int32_t s = c.start, e = c.end;
    ClampRange(s, e, c.count);
    EXPECT_EQ(s, c.wantStart) << c.start << " " << c.end << " " << c.count;
    EXPECT_EQ(e, c.wantEnd) << c.start << " " << c.end << " " << c.count;
  }
}

}  // namespace
