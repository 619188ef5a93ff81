#include "maintain/csv_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/definition.h"
#include "core/separator_rule.h"

namespace {

constexpr char kQuote = '"';
constexpr uint8_t kEndOfText = 0x1A;
constexpr double kLargestReal = 1.7e38;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Blank(char c) { return c == ' ' || c == '\t'; }

// One row counted: the first row fixes the column count, every other row must
// have the first one's count.
void CountRow(CsvShape& s, int32_t commas, int32_t line) {
  if (s.firstCommas < 0) s.firstCommas = commas;
  if (commas != s.firstCommas && !s.bad) {
    s.bad = true;
    s.badLine = line;
    s.badCommas = commas;
  }
  ++s.lines;
}

// At the end of a row. Empty rows wait until a row with something in it follows:
// those at the very end of the file are no rows. A lone 1A at the very end of
// the file is none either.
void EndRow(CsvShape& s, bool atEndOfFile) {
  bool endMark = atEndOfFile && s.bytes == 1 && s.last == kEndOfText && s.commas == 0;
  if (!endMark) {
    if (s.bytes == 0 && s.commas == 0) {
      if (s.emptyRows++ == 0) s.emptyLine = s.rowLine;
    } else {
      for (int32_t k = 0; k < s.emptyRows; ++k) CountRow(s, 0, s.emptyLine + k);
      s.emptyRows = 0;
      CountRow(s, s.commas, s.rowLine);
    }
  }
  s.commas = 0;
  s.bytes = 0;
  s.quote = 0;
  s.rowLine = s.line;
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

// The common values whole from the bytes at hand p[0..n): a plain one (a number,
// a word) or one between quotes with no quote, line break or separator inside,
// followed by a comma or a line end that is in hand too. used: the bytes it
// takes, its end included. False where the value is any other (the byte by byte
// reading takes it then, from its first byte).
bool QuickValue(const char* p, size_t n, const StopBytes& stops, std::string_view& value, size_t& used,
                int& lastByte) {
  size_t from = 0, to = 0, end = 0;
  if (n > 0 && p[0] == kQuote) {
    const bool* stop = stops.stop[1];
    size_t j = PlainRun(p, 1, n, kQuote, static_cast<char>(stops.separator));
    while (j < n && !stop[static_cast<uint8_t>(p[j])]) ++j;
    if (j >= n || p[j] != kQuote) return false;
    from = 1;
    to = j;
    end = j + 1;
  } else {
    const bool* stop = stops.stop[0];
    size_t j = PlainRun(p, 0, n, ',', static_cast<char>(stops.separator));
    while (j < n && !stop[static_cast<uint8_t>(p[j])]) ++j;
    to = end = j;
    // Blanks and tabs around it are dropped.
    while (from < to && Blank(p[from])) ++from;
    while (to > from && Blank(p[to - 1])) --to;
  }
  if (end >= n || to - from > 255) return false;
  const char c = p[end];
  if (c == ',') {
    lastByte = ',';
    used = end + 1;
  } else if (c == '\n') {
    lastByte = '\n';
    used = end + 1;
  } else if (c == '\r') {
    if (end + 1 >= n) return false;   // whether an LF follows is not in hand
    lastByte = '\n';
    used = p[end + 1] == '\n' ? end + 2 : end + 1;
  } else {
    return false;
  }
  value = std::string_view(p + from, to - from);
  return true;
}

// One byte of the structure check.
inline void ShapeByte(CsvShape& s, char c) {
  const uint8_t previous = s.previous;
  s.previous = static_cast<uint8_t>(c);
  // Lines as an editor counts them, inside quotes too.
  if (c == '\r' || (c == '\n' && previous != '\r')) ++s.line;
  if (s.skipLf) {
    s.skipLf = false;
    if (c == '\n') return;
  }
  if (s.quote == 1) {
    if (c == kQuote) s.quote = 2;
    ++s.bytes;
    s.last = static_cast<uint8_t>(c);
    return;
  }
  // After a quote inside quotes only a comma or a line end closes the value; a
  // doubled quote or any other byte stays inside it.
  if (s.quote == 2 && c != ',' && c != '\r' && c != '\n') {
    s.quote = 1;
    ++s.bytes;
    s.last = static_cast<uint8_t>(c);
    return;
  }
  s.quote = 0;
  if (c == '\n' || c == '\r') {
    EndRow(s, false);
    s.skipLf = c == '\r';
    return;
  }
  ++s.bytes;
  s.last = static_cast<uint8_t>(c);
  if (c == kQuote) s.quote = 1;
  else if (c == ',') ++s.commas;
}

}  // namespace

bool IsCsvNumber(std::string_view value) {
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

void AppendCsvValue(std::string& line, std::string_view value, bool textType) {
  if (!textType && IsCsvNumber(value)) {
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

void AppendTextValue(std::string& line, std::string_view value, const Text& placeholder) {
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

void CsvShapeBytes(CsvShape& s, const char* p, size_t n) {
  // Only quotes, commas, CR and LF do more than count: the others between them,
  // however many, end a CR's wait for its LF, take a quote that may close back
  // inside, and add to the row's bytes, all at once. The four are found 16
  // bytes at a time and taken one by one, in order.
  size_t done = 0;   // the bytes before this one are counted
  auto ordinaryUpTo = [&](size_t at) {
    if (at == done) return;
    s.skipLf = false;
    if (s.quote == 2) s.quote = 1;
    s.bytes += static_cast<int32_t>(at - done);
    s.last = s.previous = static_cast<uint8_t>(p[at - 1]);
  };
  auto special = [&](size_t at) {
    ordinaryUpTo(at);
    ShapeByte(s, p[at]);
    done = at + 1;
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8(kQuote), comma = _mm_set1_epi8(','), lf = _mm_set1_epi8('\n'),
                cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, comma)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit)); m != 0; m &= m - 1)
      special(i + static_cast<size_t>(__builtin_ctz(m)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == kQuote || p[i] == ',' || p[i] == '\r' || p[i] == '\n') special(i);
  ordinaryUpTo(n);
}

void CsvShapeFinish(CsvShape& s) {
  if (s.quote == 1) {
    s.openQuote = true;
    s.openQuoteLine = s.rowLine;
  }
  // A last row without a line end ends at the last byte of the file.
  if (s.bytes > 0 || s.commas > 0) EndRow(s, true);
  s.trailingEmpty = s.emptyRows;
  s.emptyRows = 0;
}

Text ReadCsvValue(CsvValueSource& source, uint8_t separator, int& lastByte) {
  Text value;
  ReadCsvValueInto(source, separator, lastByte, value);
  return value;
}

namespace {

// A value of any shape (quotes inside, line breaks, the separator, blanks
// around it), the bytes that need nothing but storing taken in runs where the
// separator allows it.
void ReadAnyValue(CsvValueSource& source, uint8_t separator, int& lastByte, Text& value) {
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
  // end. A byte given back (the one after a CR) is taken through the source.
  const bool runs = !SeparatorInCharacters(separator);
  const StopBytes& stops = StopBytesOf(separator);
  const char* ahead = nullptr;
  size_t inHand = 0, at = 0;
  auto lookAhead = [&]() {
    if (runs && !source.HoldsGivenBack()) source.Ahead(ahead, inHand);
    else inHand = 0;
    at = 0;
  };
  lookAhead();
  auto nextByte = [&]() -> int {
    if (at < inHand) return static_cast<uint8_t>(ahead[at++]);
    if (at > 0) source.Skip(at);
    const int b = source.Take();
    lookAhead();
    return b;
  };
  // After a CR: an LF right after it belongs to the same line end.
  auto takeLf = [&]() {
    if (at < inHand) {
      if (ahead[at] == '\n') ++at;
      return;
    }
    const int next = nextByte();
    if (next != '\n') {
      source.GiveBack(next);
      inHand = 0;   // what the source has at hand now follows the byte given back
    }
  };
  for (;;) {
    if (state < 2 && at < inHand) {
      const bool* stop = stops.stop[state];
      const size_t from = at;
      at = PlainRun(ahead, at, inHand, state == 0 ? ',' : kQuote, static_cast<char>(separator));
      while (at < inHand && !stop[static_cast<uint8_t>(ahead[at])]) ++at;
      if (at > from && value.size() < 260) value.append(ahead + from, std::min<size_t>(at - from, 260 - value.size()));
    }
    int b = nextByte();
    lastByte = b;
    if (b < 0) break;
    char c = static_cast<char>(b);
    if (state == 1) {
      if (c == kQuote) {
        state = 2;
      } else if (c == '\r' || c == '\n') {
        // A line break inside a cell would cut the record in two; CR LF is one blank.
        store('\r');
        if (c == '\r') takeLf();
      } else {
        store(c);
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r') takeLf();
      lastByte = '\n';
      break;
    }
    if (c == ',') break;
    if (state == 0) {
      if (c == kQuote) {
        state = 1;
        if (quotedFrom == Text::npos) quotedFrom = value.size();
      } else {
        store(c);
      }
    } else {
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

}  // namespace

void ReadCsvValueInto(CsvValueSource& source, uint8_t separator, int& lastByte, Text& value) {
  // The common values straight from the bytes at hand.
  if (!SeparatorInCharacters(separator) && !source.HoldsGivenBack()) {
    const char* ahead = nullptr;
    size_t inHand = 0, used = 0;
    source.Ahead(ahead, inHand);
    std::string_view quick;
    if (QuickValue(ahead, inHand, StopBytesOf(separator), quick, used, lastByte)) {
      value.assign(quick);
      source.Skip(used);
      return;
    }
  }
  ReadAnyValue(source, separator, lastByte, value);
}

size_t ReadCsvValues(CsvValueSource& source, uint8_t separator, int& lastByte, std::string_view* values,
                     Text* spare, size_t count) {
  const bool runs = !SeparatorInCharacters(separator);
  const StopBytes& stops = StopBytesOf(separator);
  size_t got = 0;
  while (got < count) {
    // The common values straight from the bytes at hand, as many as there are.
    if (runs && !source.HoldsGivenBack()) {
      const char* ahead = nullptr;
      size_t inHand = 0, at = 0, used = 0;
      source.Ahead(ahead, inHand);
      while (got < count && QuickValue(ahead + at, inHand - at, stops, values[got], used, lastByte)) {
        at += used;
        ++got;
        if (lastByte != ',') break;
      }
      source.Skip(at);
      if (got == count || (got > 0 && lastByte != ',')) return got;
      // The reading below may take new bytes into the source's buffer: the values
      // read so far are kept apart first.
      for (size_t k = 0; k < got; ++k)
        if (values[k].data() != spare[k].data()) {
          spare[k].assign(values[k]);
          values[k] = spare[k];
        }
    }
    // Not one of the common values (those at hand were tried above).
    ReadAnyValue(source, separator, lastByte, spare[got]);
    values[got] = spare[got];
    ++got;
    if (lastByte != ',') break;
  }
  return got;
}

void SkipCsvRow(CsvValueSource& source, uint8_t separator, int& lastByte) {
  while (lastByte == ',') ReadCsvValue(source, separator, lastByte);
}
