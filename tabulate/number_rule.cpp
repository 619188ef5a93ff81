#include "tabulate/number_rule.h"

#include <cmath>
#include <cstdlib>

namespace {

// Exact powers of ten: a mantissa of at most 15 digits divided by one of them is
// rounded once, exactly as strtod would round the same text.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The reals of the program end near 1.7E38; a text beyond is no number.
constexpr double kLargestReal = 1.7e38;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ReadNumber(std::string_view text, double& value) {
  // Most values keyed in are plain whole numbers (codes, ages, amounts): read at
  // once. Below 10^15 they convert exactly, as the general reading below gives.
  if (!text.empty() && text.size() <= 15) {
    uint64_t whole = 0;
    size_t k = 0;
    for (; k < text.size(); ++k) {
      unsigned d = static_cast<unsigned char>(text[k]) - '0';
      if (d > 9) break;
      whole = whole * 10 + d;
    }
    if (k == text.size()) {
      value = static_cast<double>(whole);
      return true;
    }
  }
  value = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  const char* start = p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Most values are plain decimals: they are read here without strtod.
  int64_t mantissa = 0;
  int significant = 0, digits = 0, fraction = 0;
  bool exact = true;
  for (; p < end && IsDigit(*p); ++p, ++digits) {
    if (mantissa == 0 && *p == '0') continue;
    if (++significant > 15) exact = false;
    else mantissa = mantissa * 10 + (*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p, ++digits) {
      if (mantissa == 0 && *p == '0') {
        ++fraction;
        continue;
      }
      if (++significant > 15) exact = false;
      else mantissa = mantissa * 10 + (*p - '0'), ++fraction;
    }
  }
  if (digits == 0) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* expDigits = q;
    while (q < end && IsDigit(*q)) ++q;
    if (q == expDigits) return false;
    p = q;
    exact = false;
  }
  if (p != end) return false;
  double v;
  if (exact && fraction == 0) {
    // A whole number below 10^15 converts exactly; no division to wait for.
    v = static_cast<double>(mantissa);
    if (negative) v = -v;
  } else if (exact && fraction <= 22) {
    v = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    if (negative) v = -v;
  } else {
    // The text is known to be a number: strtod reads exactly these bytes.
    Text number(start, p);
    v = std::strtod(number.c_str(), nullptr);
  }
  if (!std::isfinite(v) || std::fabs(v) > kLargestReal) return false;
  value = v;
  return true;
}

int32_t ReadRecordNumber(const Text& text) { return SaturatedIntValue(text); }

double PrintedValue(double r) {
  double v = 0;
  ReadNumber(RealToText(r), v);
  return v;
}
