#include "maintain/csv_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/definition.h"
#include "core/separator_rule.h"
#include "maintain/export_values.h"

namespace {

constexpr char kQuote = '"';
constexpr uint8_t kEndOfText = 0x1A;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// At the end of a line: the first line fixes the column count, a lone 1A at the
// very end of the file is no line, every other line must have the first one's
// count.
void EndLine(CsvShape& s, bool atEndOfFile) {
  if (s.firstCommas < 0) s.firstCommas = s.commas;
  bool endMark = atEndOfFile && s.bytes == 1 && s.last == kEndOfText;
  if (!endMark) {
    if (s.commas != s.firstCommas) s.bad = true;
    ++s.lines;
  }
  s.commas = 0;
  s.bytes = 0;
  s.quote = 0;
}

// The bytes that end a run of stored bytes of a value, outside quotes (0) and
// inside (1): the quote, the line ends, the separator, and outside quotes the
// comma.
struct StopBytes {
  int separator = -1;
  bool stop[2][256];
};
const StopBytes& StopBytesOf(uint8_t separator) {
  static StopBytes s;
  if (s.separator != separator) {
    s.separator = separator;
    for (int state = 0; state < 2; ++state)
      for (int b = 0; b < 256; ++b)
        s.stop[state][b] = b == kQuote || b == '\n' || b == '\r' || b == separator || (state == 0 && b == ',');
  }
  return s;
}

// The bits set in a 16-bit mask, without the library call that the generic
// instruction set makes of __builtin_popcount.
inline int32_t BitsSet16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<int32_t>((x + (x >> 8)) & 0x1Fu);
}

// Where a run of stored bytes starting at p[at] may stop first, 16 bytes looked
// at a time: the first of them that is a quote, LF, CR, the separator or
// `extra`, or the last 16-byte block's start (the caller finishes byte by byte).
inline size_t PlainRun(const char* p, size_t at, size_t n, char extra, char separator) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8(kQuote), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                sep = _mm_set1_epi8(separator), other = _mm_set1_epi8(extra);
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lf)),
                                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, sep)),
                                                  _mm_cmpeq_epi8(v, other)));
    if (const int m = _mm_movemask_epi8(hit)) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
  }
#else
  (void)p, (void)n, (void)extra, (void)separator;
#endif
  return at;
}

}  // namespace

bool IsCsvNumber(const Text& value) { return CsvNumberText(value); }

void AppendCsvValue(std::string& line, const Text& value, bool textType) { AppendCsvField(line, value, textType); }

void AppendTextValue(std::string& line, const Text& value, const Text& placeholder) {
  AppendTextField(line, value, placeholder);
}

void CsvShapeBytes(CsvShape& s, const char* p, size_t n) {
  // Only quotes, commas and LF change anything but the count of the line's
  // bytes: they are found 16 bytes at a time and taken one by one, in order.
  size_t done = 0;   // bytes before this one are counted
  auto special = [&](size_t at) {
    // A byte after a quote that may close, other than a comma or quote, goes back inside.
    if (s.quote == 2 && at > done) s.quote = 1;
    s.bytes += static_cast<int32_t>(at + 1 - done);
    done = at + 1;
    const char c = p[at];
    s.last = static_cast<uint8_t>(c);
    if (c == '\n') {
      EndLine(s, false);
    } else if (c == kQuote) {
      s.quote = s.quote == 1 ? 2 : 1;
    } else if (s.quote != 1) {   // a comma outside quotes, or closing them
      s.quote = 0;
      ++s.commas;
    }
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8(kQuote), comma = _mm_set1_epi8(','), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)));
    const unsigned others = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lf))));
    if (others == 0 && s.quote == 0) {
      // Outside quotes with no quote or line end in the block: its commas all
      // divide, counted at once.
      s.commas += BitsSet16(commas);
      continue;
    }
    for (unsigned m = commas | others; m != 0; m &= m - 1) special(i + static_cast<size_t>(__builtin_ctz(m)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == kQuote || p[i] == ',' || p[i] == '\n') special(i);
  if (n > done) {
    if (s.quote == 2) s.quote = 1;
    s.bytes += static_cast<int32_t>(n - done);
    s.last = static_cast<uint8_t>(p[n - 1]);
  }
}

void CsvShapeFinish(CsvShape& s) {
  // A last line without LF ends at the last byte of the file.
  if (s.bytes > 0) EndLine(s, true);
}

Text ReadCsvValue(CsvValueSource& source, uint8_t separator, int& lastByte) {
  Text value;
  ReadCsvValueInto(source, separator, lastByte, value);
  return value;
}

void ReadCsvValueInto(CsvValueSource& source, uint8_t separator, int& lastByte, Text& value) {
  value.clear();
  int state = 0;
  size_t quotedFrom = Text::npos;  // where the part between quotes begins
  // An item holds 255 bytes; a longer value is cut below, without splitting a
  // character, so only a few bytes past that are kept.
  auto put = [&](char c) {
    if (value.size() < 260) value += c;
  };
  bool second = false;   // the next byte stored is the second byte of a character
  auto store = [&](char c) {
    if (DividesItems(separator, static_cast<uint8_t>(c), second) || c == '\r') {
      for (const char* p = SeparatorStandIn(separator); *p; ++p) put(*p);
      second = false;
    } else {
      put(c);
    }
  };
  // Where the separator cannot be the second byte of a character, the bytes that
  // are nothing but stored are taken a run at a time, from the bytes the source
  // has at hand (ahead[at], up to inHand); what was used is taken from it at the
  // end.
  const bool runs = !SeparatorInCharacters(separator);
  const StopBytes& stops = StopBytesOf(separator);
  const char* ahead = nullptr;
  size_t inHand = 0, at = 0;
  if (runs) source.Ahead(ahead, inHand);
  auto nextByte = [&]() -> int {
    if (at < inHand) return static_cast<uint8_t>(ahead[at++]);
    if (at > 0) source.Skip(at);
    const int b = source.Next();
    at = 0;
    if (runs) source.Ahead(ahead, inHand);
    return b;
  };
  for (;;) {
    if (state < 2 && at < inHand) {
      const bool* stop = stops.stop[state];
      const size_t from = at;
      at = PlainRun(ahead, at, inHand, state == 0 ? ',' : kQuote, static_cast<char>(separator));
      while (at < inHand && !stop[static_cast<uint8_t>(ahead[at])]) ++at;
      if (at > from) {
        if (value.size() < 260) value.append(ahead + from, std::min<size_t>(at - from, 260 - value.size()));
        lastByte = static_cast<uint8_t>(ahead[at - 1]);
      }
    }
    int b = nextByte();
    lastByte = b;
    if (b < 0 || b == '\n') break;
    char c = static_cast<char>(b);
    if (state == 0) {
      if (c == kQuote) {
        state = 1;
        if (quotedFrom == Text::npos) quotedFrom = value.size();
      } else if (c == ',' || c == '\r') {
        break;
      } else {
        store(c);
      }
    } else if (state == 1) {
      if (c == kQuote) state = 2;
      else store(c);
    } else {
      if (c == ',' || c == '\r') break;
      // A doubled quote gives one quote. A byte after a quote that did not close
      // the value is kept behind that quote rather than lost.
      state = 1;
      store(kQuote);  // the quote may be the separator too
      if (c != kQuote) store(c);
    }
  }
  if (at > 0) source.Skip(at);
  size_t start = 0;
  size_t unquotedEnd = quotedFrom == Text::npos ? value.size() : quotedFrom;
  while (start < unquotedEnd && Blank(value[start])) ++start;
  if (start > 0) value.erase(0, start);
  if (quotedFrom == Text::npos)
    while (!value.empty() && Blank(value.back())) value.pop_back();  // a trail byte is never a blank
  if (value.size() > 255) value = CutText(value, 255);
}
