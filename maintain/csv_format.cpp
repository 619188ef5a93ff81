#include "maintain/csv_format.h"

#include "core/definition.h"
#include "core/separator_rule.h"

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

}  // namespace

bool IsCsvNumber(const Text& value) {
  // RealValue gives the invalid marker for a text that is no number, and 0 in
  // mode 0; a number equal to the marker itself is told apart by mode 0.
  if (RealValue(value, 1) != kInvalidReal) return true;
  return RealValue(value, 0) != 0.0;
}

void AppendCsvValue(std::string& line, const Text& value, bool textType) {
  if (!textType && IsCsvNumber(value)) {
    line += value;
    return;
  }
  line += kQuote;
  for (char c : value) {
    // A lone quote inside would end the quoted value for every reader, ours too.
    if (c == kQuote) line += kQuote;
    line += c;
  }
  line += kQuote;
}

void AppendTextValue(std::string& line, const Text& value, const Text& placeholder) {
  size_t before = line.size();
  // A trail byte is never 20, so dropping every 20 byte leaves the characters whole.
  for (char c : value)
    if (c != ' ') line += c;
  if (line.size() == before) line += placeholder;
}

void CsvShapeBytes(CsvShape& s, const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    ++s.bytes;
    s.last = static_cast<uint8_t>(c);
    if (c == '\n') {
      EndLine(s, false);
      continue;
    }
    // One change of the quote state per byte.
    if (s.quote == 0) {
      if (c == kQuote) s.quote = 1;
    } else if (s.quote == 1) {
      if (c == kQuote) s.quote = 2;
    } else {
      s.quote = c == ',' ? 0 : 1;
    }
    if (c == ',' && s.quote == 0) ++s.commas;
  }
}

void CsvShapeFinish(CsvShape& s) {
  // A last line without LF ends at the last byte of the file.
  if (s.bytes > 0) EndLine(s, true);
}

Text ReadCsvValue(CsvValueSource& source, uint8_t separator, int& lastByte) {
  Text value;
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
  for (;;) {
    int b = source.Next();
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
  size_t start = 0;
  size_t unquotedEnd = quotedFrom == Text::npos ? value.size() : quotedFrom;
  while (start < unquotedEnd && Blank(value[start])) ++start;
  if (start > 0) value.erase(0, start);
  if (quotedFrom == Text::npos)
    while (!value.empty() && Blank(value.back())) value.pop_back();  // a trail byte is never a blank
  return value.size() > 255 ? CutText(value, 255) : value;
}
