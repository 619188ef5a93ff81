/*
 * Classifies, searches, trims and cuts strings whose characters take one or two bytes, and
 * converts numbers to and from text. The searches, Trim, ChangeCase and CutText ask ByteClass
 * about a position before acting on it, so half of a double-byte character is not taken for a
 * character of its own. IntValue and SaturatedIntValue share ParseInteger, and RealValue uses
 * ParseReal; both parsers only report failure, and the callers choose the value that stands for
 * it. Nothing is kept between calls.
 */
#include "ui/text_ops.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sjis.h"

namespace {

// The bytes of a number as the program reads them: leading spaces skipped, an
// optional sign, digits; a leading "$" makes the digits hexadecimal.
bool ParseInteger(const Text& t, int64_t* out) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < t.size() && t[i] == '$') {
    hex = true;
    ++i;
  }
  // Rejects empty or blank text and a sign or "$" with no digit after it.
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    int c = static_cast<unsigned char>(t[i]), d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * (hex ? 16 : 10) + d;
    // Stopping here keeps v far from 64-bit overflow, however many digits follow.
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (neg) v = -v;
  if (hex) {
    if (v > 0xFFFFFFFFLL || v < -0x7FFFFFFFLL - 1) return false;
    // Eight hexadecimal digits are read as a 32-bit pattern, so "$FFFFFFFF" gives -1 and
    // "$FFFF8000" gives -32768.
    v = static_cast<int32_t>(static_cast<uint32_t>(v));
  } else if (v > INT32_MAX || v < INT32_MIN) {
    return false;
  }
  *out = v;
  return true;
}

// A real number: leading spaces, sign, digits with an optional fraction (".5" is a
// number) and exponent; nothing may follow (a trailing blank makes it invalid).
bool ParseReal(const Text& t, double* out) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  // "5." and ".5" pass, a lone "." does not.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t ed = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++ed;
    if (ed == 0) return false;
    i = j;
  }
  if (i != t.size()) return false;
  std::string s = t.substr(start);
  errno = 0;
  // The scan has let only decimal forms through, so strtod never sees the "inf", "nan" or "0x"
  // spellings it would accept.
  double v = std::strtod(s.c_str(), nullptr);
  // The reals of the program end near 1.7E38; what lies beyond is no number.
  if (!std::isfinite(v) || std::fabs(v) > 1.7e38) return false;
  *out = v;
  return true;
}

}  // namespace

// A byte's role depends on the run of lead-class bytes directly before it: they pair up from the
// left, so an odd run makes byte p a trail byte. In 83 41, p = 2 has a run of one and gives 2; in
// 83 83 41, p = 3 has a run of two, which form a character themselves, and gives 0.
int ByteClass(const Text& text, int p) {
  int len = static_cast<int>(text.size());
  int result;
  int pp = p;
  if (p < 1 || p > len) {
    result = -1;
    // With pp at 0 the scan and the trail test below are both passed over, and -1 stands.
    pp = 0;
  } else {
    result = sjis::IsLead(static_cast<uint8_t>(text[p - 1])) ? 1 : 0;
  }
  int k = pp - 1;
  while (k > 0 && sjis::IsLead(static_cast<uint8_t>(text[k - 1]))) --k;
  if (pp > 0 && ((pp - k) % 2 == 0)) result = 2;
  return result;
}

// Gives 0 for an empty text and also when the last byte belongs to a double-byte character.
uint8_t LastChar(const Text& text) {
  if (text.empty()) return 0;
  int n = static_cast<int>(text.size());
  return ByteClass(text, n) == 0 ? static_cast<uint8_t>(text[n - 1]) : 0;
}

Text Trim(const Text& text, bool trailingOnly) {
  Text t = text;
  if (!trailingOnly) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    t.erase(0, i);
  }
  while (!t.empty()) {
    int n = static_cast<int>(t.size());
    char c = t[n - 1];
    // A blank right after an unpaired lead byte counts as its trail byte and stays: 83 20 20
    // becomes 83 20.
    if ((c == ' ' || c == '\t') && ByteClass(t, n) != 2) t.pop_back();
    else break;
  }
  return t;
}

Text ChangeCase(const Text& text, int mode) {
  Text t = text;
  for (int i = 1; i <= static_cast<int>(t.size()); ++i) {
    // Trail bytes can have the values of ASCII letters; changing one would turn the character into
    // another.
    if (ByteClass(t, i) != 0) continue;
    char& c = t[i - 1];
    if (mode == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    else if (mode == 1 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return t;
}

Text RepeatChar(int n, uint8_t c) {
  if (n < 0) n = 0;
  if (n > 255) n = 255;
  return Text(static_cast<size_t>(n), static_cast<char>(c));
}

// A match that begins on a trail byte is passed over: looking for 41 in 83 41 41 gives 3, not 2.
// The result is 1-based, 0 when nothing is found or sub is empty.
int FindFrom(const Text& sub, const Text& text, int start) {
  if (sub.empty()) return 0;
  if (start < 1) start = 1;
  for (size_t pos = text.find(sub, start - 1); pos != Text::npos; pos = text.find(sub, pos + 1)) {
    if (ByteClass(text, static_cast<int>(pos) + 1) != 2) return static_cast<int>(pos) + 1;
  }
  return 0;
}

int FindLast(const Text& sub, const Text& text) {
  if (sub.empty() || sub.size() > text.size()) return 0;
  // After a match on a trail byte the search resumes one byte further left.
  for (size_t pos = text.rfind(sub);; pos = text.rfind(sub, pos - 1)) {
    if (pos == Text::npos) return 0;
    if (ByteClass(text, static_cast<int>(pos) + 1) != 2) return static_cast<int>(pos) + 1;
    if (pos == 0) return 0;
  }
}

Text Overwrite(const Text& text, int position, const Text& sub) {
  Text t = text;
  if (position < 1) position = 1;
  size_t at = static_cast<size_t>(position - 1);
  if (at > t.size()) at = t.size();
  t.insert(at, sub);
  // The insertion pushed the old bytes right, so those to be replaced now follow sub: "ABCDE", 2,
  // "xy" becomes "AxyBCDE", then "AxyDE". Near the end fewer bytes are erased and the text grows.
  t.erase(at + sub.size(), sub.size());
  if (t.size() > 255) t.resize(255);
  return t;
}

Text CutText(const Text& text, size_t maxLen) {
  if (text.size() <= maxLen) return text;
  Text t = text.substr(0, maxLen);
  // Cutting 83 41 83 41 to 3 bytes leaves a lone 83 at the end, which is dropped, giving 2 bytes.
  if (!t.empty() && ByteClass(t, static_cast<int>(t.size())) == 1) t.pop_back();
  return t;
}

int32_t HexValue(const Text& text) {
  if (text.empty()) return -1;
  int64_t v = 0;
  for (unsigned char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    // Only the low 32 bits are kept, so "100000001" gives 1.
    v = (v * 16 + d) & 0xFFFFFFFFLL;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int32_t IntValue(const Text& text, int mode) {
  // Only mode 2 accepts trailing blanks and tabs, since the parser wants nothing after the last
  // digit.
  Text t = mode == 2 ? Trim(text, false) : text;
  int64_t v;
  if (ParseInteger(t, &v)) return static_cast<int32_t>(v);
  return mode == 0 ? 0 : kInvalidNumber;
}

int32_t SaturatedIntValue(const Text& text) {
  int64_t v;
  if (ParseInteger(text, &v)) return static_cast<int32_t>(v);
  // ParseInteger does not say why it failed, so the text is scanned again: "99999999999" gives
  // INT32_MAX, while "12x" or an oversized "$" number gives 0.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  if (i == text.size()) return 0;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return 0;
  return neg ? INT32_MIN : INT32_MAX;   // digits only, too many for 32 bits
}

double RealValue(const Text& text, int mode) {
  Text t = mode == 2 ? Trim(text, false) : text;
  double v;
  if (ParseReal(t, &v)) return v;
  return mode == 0 ? 0.0 : kInvalidReal;
}

// Right-aligned in width; a longer number is written whole.
Text IntToText(int64_t value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(value));
  return buf;
}

Text RealToText(double value) {
  char buf[64];
  if (value == 0) value = 0;  // no "-0"
  if (value > -1e9 && value < 1e9) {
    std::snprintf(buf, sizeof buf, "%10.6f", value);
  } else {
    // Exponent notation in a field of 17: sign or blank, one digit, point, ten
    // digits, E, exponent sign, two exponent digits (1.2345678900E+09).
    std::snprintf(buf, sizeof buf, "%17.10E", value);
    return Trim(buf, false);
  }
  Text s = buf;
  if (s.find('E') == Text::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Zeros go before the point, so 2.500000 becomes "2.5", 3.000000 becomes "3", and 100 keeps
    // its own zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return Trim(s, false);
}

// Whole exponents use repeated squaring, which also works for a negative x; for 3 to the 5th,
// result goes 3, then 243 as base goes 3, 9, 81. Other exponents go through the logarithm and need
// a positive x.
double Power(double x, double y) {
  if (y == std::floor(y) && std::fabs(y) < 2147483648.0) {
    long long n = static_cast<long long>(std::fabs(y));
    double result = 1.0, base = x;
    while (n > 0) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return y < 0 ? 1.0 / result : result;
  }
  return std::exp(y * std::log(x));
}
