// The rules the exports for today's tools share: which values are numbers, what
// the measuring pass learns of an item, the CSV UTF-8 layout and its header row.
#include "maintain/exchange_formats.h"

#include <gtest/gtest.h>

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(ExchangeNumber, NumbersWithoutLeadingZerosOrBlanks) {
  struct Case {
    const char* value;
    bool number;
  } cases[] = {
      {"12", true},   {"0", true},     {"0.5", true},   {"-3.5", true}, {"+7", true},   {"1E5", true},
      {".5", true},   {"-0", true},    {"007", false},  {"01", false},  {"-01", false}, {"00", false},
      {" 12", false}, {"12 ", false},  {"12a", false},  {"", false},    {"１２", false}, {"1,000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsExchangeNumber(c.value), c.number) << c.value;
}

TEST(ExchangeProfile, TypesWidthsAndDecimals) {
  struct Case {
    std::vector<std::string> values;
    bool numeric, integral;
    size_t utf8Bytes, columns;
    int decimals;
  } cases[] = {
      {{"1", "2", "", "35"}, true, true, 2, 2, 0},
      {{"1.25", "3", "-0.5"}, true, false, 4, 4, 2},
      {{"2147483620", "-2147483647"}, true, true, 11, 11, 0},
      {{"2147483621"}, true, false, 10, 10, 0},            // Stata's long has its missing values above
      {{"1e3"}, true, true, 3, 3, 0},
      {{"1", "007"}, false, false, 3, 3, 0},               // one code with its zeros makes the item text
      {{"東京", "ｶﾅ", "a"}, false, false, 6, 4, 0},       // half-width kana: 1 byte here, 3 in UTF-8
      {{"", ""}, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ItemProfile p;
    for (const std::string& v : c.values) ProfileValue(p, v);
    EXPECT_EQ(p.numeric, c.numeric) << c.values[0];
    EXPECT_EQ(p.integral, c.integral) << c.values[0];
    EXPECT_EQ(p.utf8Bytes, c.utf8Bytes) << c.values[0];
    EXPECT_EQ(p.columns, c.columns) << c.values[0];
    EXPECT_EQ(p.decimals, c.decimals) << c.values[0];
  }
}

TEST(ExchangeCsvUtf8, MarkHeaderAndValues) {
  EXPECT_EQ(CsvUtf8Head({"性別", "a\"b"}), "\xEF\xBB\xBF" + U8(u8"\"性別\",\"a\"\"b\"\r\n"));
  struct Case {
    const char* value;
    bool numeric;
    std::string written;
  } cases[] = {
      {"12", true, "12"}, {"", true, ""}, {"", false, ""}, {"007", false, "\"007\""},
      {"東京 \"都\"", false, U8(u8"\"東京 \"\"都\"\"\"")},
  };
  for (const Case& c : cases) {
    std::string line;
    AppendCsvUtf8Value(line, c.value, c.numeric);
    EXPECT_EQ(line, c.written) << c.value;
  }
  // The import reads the header row back as the names the answer file could hold.
  EXPECT_EQ(CsvHeaderValues({"性別", "a,b", " x "}, ','), (std::vector<Text>{"性別", "a b", " x "}));
}

}  // namespace
