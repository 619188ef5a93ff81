#include "maintain/export_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr double kLargestReal = 1.7e38;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool CsvNumberText(std::string_view value) {
  const char* p = value.data();
  const char* const end = p + value.size();
  while (p < end && *p == ' ') ++p;
  const char* const start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  // Where the first digit that is not 0 stands, counted from the first digit
  // before the point (so that it stands at 10^(whole - 1 - lead)).
  int64_t lead = INT64_MIN;
  int64_t whole = 0;   // digits before the point
  bool digits = false;
  for (; p < end && IsDigit(*p); ++p, ++whole) {
    digits = true;
    if (lead == INT64_MIN && *p != '0') lead = whole;
  }
  int64_t place = -1;   // the power of ten of the fraction's digit in hand
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p, --place) {
      digits = true;
      if (lead == INT64_MIN && *p != '0') lead = whole - 1 - place;
    }
  }
  if (!digits) return false;
  int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    const char* expDigits = q;
    for (; q < end && IsDigit(*q); ++q) exponent = std::min<int64_t>(exponent * 10 + (*q - '0'), 1000000);
    if (q == expDigits) return false;
    if (negative) exponent = -exponent;
    p = q;
  }
  if (p != end) return false;
  if (lead == INT64_MIN) return true;   // zero
  // The first significant digit stands at 10^power: below 10^38 the value is
  // within the limit, from 10^39 beyond it; between, strtod decides.
  const int64_t power = whole - 1 - lead + exponent;
  if (power < 38) return true;
  if (power > 38) return false;
  const std::string number(start, end);
  const double v = std::strtod(number.c_str(), nullptr);
  return std::isfinite(v) && std::fabs(v) <= kLargestReal;
}

void AppendCsvField(std::string& line, std::string_view value, bool textType) {
  if (!textType && CsvNumberText(value)) {
    line += value;
    return;
  }
  line += kQuote;
  // A lone quote inside would end the quoted value for every reader, ours too.
  for (size_t from = 0;;) {
    const size_t quote = value.find(kQuote, from);
    if (quote == std::string_view::npos) {
      line.append(value.data() + from, value.size() - from);
      break;
    }
    line.append(value.data() + from, quote + 1 - from);
    line += kQuote;
    from = quote + 1;
  }
  line += kQuote;
}

void AppendTextField(std::string& line, std::string_view value, const Text& placeholder) {
  const size_t before = line.size();
  // A trail byte is never 20, so dropping every 20 byte leaves the characters whole.
  for (size_t from = 0; from < value.size();) {
    const size_t blank = value.find(' ', from);
    const size_t to = blank == std::string_view::npos ? value.size() : blank;
    line.append(value.data() + from, to - from);
    from = to + 1;
  }
  if (line.size() == before) line += placeholder;
}
