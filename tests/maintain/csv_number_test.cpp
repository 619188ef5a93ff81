// The export's number test reads the digits itself; it must say what reading the
// value as one of the program's reals says (ParseReal through RealValue, with
// strtod and the limit of 1.7E38), for every text.
#include <gtest/gtest.h>

#include <random>

#include "maintain/csv_format.h"
#include "ui/text_ops.h"

namespace {

// The rule as the reading of reals has it.
bool ReadsAsAReal(const Text& value) { return RealValue(value, 1) != kInvalidReal || RealValue(value, 0) != 0.0; }

TEST(CsvNumber, TheNumberTestAgreesWithReadingTheValue) {
  const char* values[] = {
      "0",        "00012",    "-0",        "+.0",        "1.7E38",       "1.7e+38",     "1.70000000000000001E38",
      "1.7000001E38", "17E37", "0.17E39",  "-1.7E38",    "1.8E38",       "170000000000000000000000000000000000000",
      "169999999999999999999999999999999999999", "1E38", "9.99E37",  "1E39",        "0.0000000001E48",
      "1e-400",   "1e999999999999", "1e-999999999999", "  5", "5  ", "1e", "e1", ".", "-", "+-1", "1..2", "1e+-2",
      "000000000000000000000000000000000000000000001E-5", "1.7E038", "\t1", "1,5"};
  for (const char* v : values) EXPECT_EQ(IsCsvNumber(v), ReadsAsAReal(v)) << v;

  std::mt19937 random(11);
  const std::string alphabet = " +-.eE0123456789x";
  for (int k = 0; k < 20000; ++k) {
    Text v(random() % 12, ' ');
    for (char& c : v) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(IsCsvNumber(v), ReadsAsAReal(v)) << v;
  }
}

}  // namespace
