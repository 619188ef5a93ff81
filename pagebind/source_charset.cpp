/*
 * Walks UTF-8 bytes one sequence at a time, either to judge a whole text or to turn it into CP932.
 * Both entry points advance by the length SequenceAt returns and stop where it returns 0. The
 * conversion asks the fixed table before iconv, so the table's codes win, and ends at the first
 * character for which neither gives a form.
 */
#include "pagebind/source_charset.h"

#include <iconv.h>

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at pos, 0 when it is none: overlong forms,
// surrogates and values beyond U+10FFFF are no UTF-8. code: the scalar.
size_t SequenceAt(const std::string& s, size_t pos, char32_t& code) {
  const unsigned char b = static_cast<unsigned char>(s[pos]);
  size_t n;
  // The smallest scalar that needs n bytes; a lower result is an overlong form. E0 80 80 decodes
  // to 0, below 0x800, and is refused.
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2, code = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, code = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[pos + i]);
    if (!IsContinuation(c)) return 0;
    // Each continuation byte adds six bits: E3 80 9C goes 0x3, 0xC0, 0x301C.
    code = (code << 6) | (c & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// The readings a Japanese keyboard's input method gives, which CP932 lists under
// other code points.
std::string JisReading(char32_t c) {
  switch (c) {
    case 0x301C: return "\x81\x60";  // 〜
    case 0x2016: return "\x81\x61";  // ‖
    case 0x2212: return "\x81\x7C";  // −
    case 0x00A2: return "\x81\x91";  // ¢
    case 0x00A3: return "\x81\x92";  // £
    case 0x00AC: return "\x81\xCA";  // ¬
    case 0x2014: return "\x81\x5C";  // —
    case 0x00A6: return "\xFA\x55";  // ¦
    case 0x00A5: return "\x5C";      // ¥
    case 0x203E: return "\x7E";      // ‾
    default: return "";
  }
}

// One character through the system's converter; "" when CP932 has no form of it.
std::string ConvertOne(iconv_t cd, const std::string& utf8) {
  // Puts the shared descriptor back in its initial state, so a character that failed cannot affect
  // the next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[8];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = out;
  size_t outLeft = sizeof out;
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return "";
  return std::string(out, static_cast<size_t>(outPtr - out));
}

}  // namespace

bool IsUtf8Text(const std::string& bytes) {
  // The mark decides alone, even when malformed bytes follow; Utf8ToShiftJis then reports those as
  // a fault.
  if (bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) return true;
  bool high = false;
  for (size_t i = 0; i < bytes.size();) {
    char32_t code;
    const size_t n = SequenceAt(bytes, i, code);
    if (n == 0) return false;
    high = high || n > 1;
    i += n;
  }
  return high;
}

bool Utf8ToShiftJis(const std::string& utf8, std::string& sjis, Utf8Fault& fault) {
  sjis.clear();
  fault = Utf8Fault{};
  // If this fails, ASCII and the characters of JisReading still convert; any other character ends
  // in a fault.
  iconv_t cd = iconv_open("CP932", "UTF-8");
  size_t i = utf8.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
  int line = 1;
  bool ok = true;
  while (ok && i < utf8.size()) {
    char32_t code;
    const size_t n = SequenceAt(utf8, i, code);
    if (n == 1) {
      sjis += utf8[i];
      if (utf8[i] == '\n') ++line;
      ++i;
      continue;
    }
    std::string form = n == 0 ? "" : JisReading(code);
    if (n > 1 && form.empty() && cd != reinterpret_cast<iconv_t>(-1)) form = ConvertOne(cd, utf8.substr(i, n));
    if (form.empty()) {
      // sjis keeps what was converted before the fault. A malformed sequence has no length, so
      // just its first byte is reported.
      fault.line = line;
      fault.notUtf8 = n == 0;
      fault.character = utf8.substr(i, n == 0 ? 1 : n);
      ok = false;
      break;
    }
    sjis += form;
    i += n;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return ok;
}
