// Shift-JIS (CP932) <-> Unicode.
//
// The tables are built once, at first use, from the C library's CP932 converter
// (it knows the NEC special characters of row 13 and both IBM extension blocks),
// then completed with the PC-98 codes CP932 leaves open. After that every
// conversion is a table lookup; the converter is never called per character.
//
// Where several Shift-JIS codes give one Unicode character (row 13 repeats some
// signs of row 2, the NEC-selected IBM block at 0xED/0xEE repeats the IBM block at
// 0xFA-0xFC), the way back takes the lowest code: JIS X 0208 before row 13 before
// the NEC-selected block before the IBM block, which is what a PC-98 font has.
#include <iconv.h>

#include <cstring>

#include "platform/sjis.h"

namespace sjis {
namespace {

struct Tables {
  char32_t single[256] = {};
  char32_t pair[65536] = {};      // index lead << 8 | trail
  uint16_t fromBmp[65536] = {};   // 0: none; < 0x100: one byte; else lead << 8 | trail
  bool fromLibrary = false;       // the pairs came from the C library's converter
};

// PC-98 codes CP932 does not map. Only the glyphs the program writes are listed;
// anything else in 0x85xx/0x86xx stays unmapped and shows as the neutral glyph.
struct OwnCode { uint16_t code; char32_t unicode; };
constexpr OwnCode kOwnCodes[] = {
    {0x86BA, U'\u23CE'},  // the return-key glyph of key help texts: RETURN SYMBOL
};

// Unicode characters that other converters and input methods produce for a
// Shift-JIS character which CP932 maps differently (the JIS X 0208 reading of
// the same code). They are accepted on the way in only.
struct Alias { char32_t unicode; uint16_t code; };
constexpr Alias kInputAliases[] = {
    {U'\u00A5', 0x5C},    // YEN SIGN: the 0x5C key of a Japanese keyboard
    {U'\u203E', 0x7E},    // OVERLINE
    {U'\u301C', 0x8160},  // WAVE DASH (CP932: FULLWIDTH TILDE)
    {U'\u2016', 0x8161},  // DOUBLE VERTICAL LINE (CP932: PARALLEL TO)
    {U'\u2212', 0x817C},  // MINUS SIGN (CP932: FULLWIDTH HYPHEN-MINUS)
    {U'\u00A2', 0x8191},  // CENT SIGN
    {U'\u00A3', 0x8192},  // POUND SIGN
    {U'\u00AC', 0x81CA},  // NOT SIGN
    {U'\u2014', 0x815C},  // EM DASH (CP932: HORIZONTAL BAR)
    {U'\u00A6', 0xFA55},  // BROKEN BAR
};

// One CP932 character through iconv; 0 when it does not convert to exactly one scalar.
char32_t ConvertOne(iconv_t cd, const char* bytes, size_t n) {
  char in[2];
  std::memcpy(in, bytes, n);
  char out[16];
  char* ip = in;
  char* op = out;
  size_t il = n, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
  if (op - out != 4) return 0;
  auto* u = reinterpret_cast<unsigned char*>(out);
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24));
}

void Build(Tables& t) {
  // Control bytes, ASCII and the half-width katakana are fixed; 0x80, 0xA0 and
  // 0xFD-0xFF are not characters on their own.
  for (int b = 0; b < 0x80; ++b) t.single[b] = static_cast<char32_t>(b);
  for (int b = 0xA1; b <= 0xDF; ++b) t.single[b] = static_cast<char32_t>(0xFF61 + (b - 0xA1));

  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  t.fromLibrary = cd != reinterpret_cast<iconv_t>(-1);
  if (t.fromLibrary) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLead(static_cast<uint8_t>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t.pair[(lead << 8) | trail] = ConvertOne(cd, bytes, 2);
      }
    }
    iconv_close(cd);
  }
  for (const OwnCode& o : kOwnCodes) {
    if (t.pair[o.code] == 0) t.pair[o.code] = o.unicode;
  }

  // The way back: singles first, then pairs in ascending order, first one wins.
  for (int b = 1; b < 256; ++b) {
    char32_t u = t.single[b];
    if (u != 0 && u < 0x10000 && t.fromBmp[u] == 0) t.fromBmp[u] = static_cast<uint16_t>(b);
  }
  for (int code = 0x8100; code < 0x10000; ++code) {
    char32_t u = t.pair[code];
    if (u != 0 && u < 0x10000 && t.fromBmp[u] == 0) t.fromBmp[u] = static_cast<uint16_t>(code);
  }
  for (const Alias& a : kInputAliases) {
    if (t.fromBmp[a.unicode] == 0) t.fromBmp[a.unicode] = a.code;
  }
}

const Tables& Get() {
  static const Tables* tables = [] {
    auto* t = new Tables;  // lives for the whole run
    Build(*t);
    return t;
  }();
  return *tables;
}

}  // namespace

bool ConverterPresent() { return Get().fromLibrary; }

char32_t ToUnicode(uint8_t lead, uint8_t trail) { return Get().pair[(lead << 8) | trail]; }

char32_t SingleToUnicode(uint8_t b) { return Get().single[b]; }

std::string FromUnicode(char32_t c) {
  if (c == 0) return std::string(1, '\0');
  if (c >= 0x10000) return {};
  uint16_t code = Get().fromBmp[c];
  if (code == 0) return {};
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string ToUtf8(const std::string& sjisText) {
  std::string out;
  out.reserve(sjisText.size() * 3 / 2);
  const size_t n = sjisText.size();
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(sjisText[i]);
    char32_t u;
    if (IsLead(b)) {
      if (i + 1 < n && (u = ToUnicode(b, static_cast<uint8_t>(sjisText[i + 1]))) != 0) {
        ++i;
      } else {
        u = U'?';  // a lone lead byte, or a pair with no character; the next byte goes on its own
      }
    } else {
      u = SingleToUnicode(b);
      if (u == 0 && b != 0) u = U'?';
    }
    AppendUtf8(out, u);
  }
  return out;
}

char32_t ComposeKana(char32_t base, char32_t mark) {
  // Kana that take the voiced mark; the voiced form is the next code point.
  static constexpr char16_t kVoiced[] = u"かきくけこさしすせそたちつてとはひふへほ"
                                        u"カキクケコサシスセソタチツテトハヒフヘホ";
  // Kana whose voiced form stands apart: ゔ ゞ ヴ ヷ ヸ ヹ ヺ ヾ.
  static constexpr char16_t kVoicedApart[][2] = {{u'う', u'ゔ'}, {u'ゝ', u'ゞ'}, {u'ウ', u'ヴ'}, {u'ワ', u'ヷ'},
                                                 {u'ヰ', u'ヸ'}, {u'ヱ', u'ヹ'}, {u'ヲ', u'ヺ'}, {u'ヽ', u'ヾ'}};
  // The semi-voiced form of the ha row is two code points on.
  static constexpr char16_t kSemiVoiced[] = u"はひふへほハヒフヘホ";
  char32_t composed = 0;
  if (mark == 0x3099) {
    for (char16_t k : kVoiced)
      if (k != 0 && k == base) composed = base + 1;
    for (const auto& pair : kVoicedApart)
      if (pair[0] == base) composed = pair[1];
  } else if (mark == 0x309A) {
    for (char16_t k : kSemiVoiced)
      if (k != 0 && k == base) composed = base + 2;
  }
  return composed != 0 && !FromUnicode(composed).empty() ? composed : 0;
}

char32_t SpacingKanaMark(char32_t base, char32_t mark) {
  if (!IsCombiningKanaMark(mark)) return 0;
  const bool voiced = mark == 0x3099;
  if (base >= 0x3041 && base <= 0x30FF) return voiced ? U'゛' : U'゜';
  if (base >= 0xFF66 && base <= 0xFF9D) return voiced ? U'ﾞ' : U'ﾟ';
  return 0;
}

bool ComposeTypedMark(std::string& prev, char32_t& mark) {
  char32_t base = 0;
  if (prev.size() == 2) base = ToUnicode(static_cast<uint8_t>(prev[0]), static_cast<uint8_t>(prev[1]));
  else if (prev.size() == 1) base = SingleToUnicode(static_cast<uint8_t>(prev[0]));
  if (char32_t composed = ComposeKana(base, mark)) {
    prev = FromUnicode(composed);
    return true;
  }
  if (char32_t spacing = SpacingKanaMark(base, mark)) mark = spacing;
  return false;
}

std::string FromUtf8(const std::string& utf8, int* unconvertible) {
  std::string out;
  out.reserve(utf8.size());
  int dropped = 0;
  size_t pos = 0;
  size_t lastAt = std::string::npos;  // where the character converted last begins
  while (pos < utf8.size()) {
    char32_t c = DecodeUtf8(utf8, pos);
    if (IsCombiningKanaMark(c)) {
      std::string prev = lastAt == std::string::npos ? std::string() : out.substr(lastAt);
      if (ComposeTypedMark(prev, c)) {
        out.replace(lastAt, std::string::npos, prev);
        continue;
      }
    }
    std::string s = FromUnicode(c);
    if (s.empty()) {
      ++dropped;
      lastAt = std::string::npos;
    } else {
      lastAt = out.size();
      out += s;
    }
  }
  if (unconvertible) *unconvertible = dropped;
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Pre: pos < s.size(). A bad sequence advances by one byte only, so that the
// character after it is not lost.
char32_t DecodeUtf8(const std::string& s, size_t& pos) {
  if (pos >= s.size()) return 0xFFFD;
  uint8_t b = static_cast<uint8_t>(s[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  int len;
  char32_t c;
  char32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    uint8_t t = static_cast<uint8_t>(s[pos + k]);
    if ((t & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return c;
}

// East Asian Wide and Fullwidth, as far as a character of CP932 or the display's
// own glyphs can fall in it. Ambiguous ranges inside (the circled numbers on black
// squares U+3248-324F) are left out on purpose.
bool IsCertainlyWide(char32_t c) {
  struct Range { char32_t lo, hi; };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x2FFB}, {0x3000, 0x303E}, {0x3041, 0x3247},
      {0x3250, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F},
      {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},
      {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  if (c < 0x1100) return false;
  for (const Range& r : kWide) {
    if (c < r.lo) return false;
    if (c <= r.hi) return true;
  }
  return false;
}

}  // namespace sjis
