#include "maintain/csv_format.h"

#include "core/definition.h"
#include "core/separator_rule.h"

namespace {

constexpr char kQuote = '"';
constexpr uint8_t kEndOfText = 0x1A;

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
    const char c = p[i];
    const uint8_t previous = s.previous;
    s.previous = static_cast<uint8_t>(c);
    // Lines as an editor counts them, inside quotes too.
    if (c == '\r' || (c == '\n' && previous != '\r')) ++s.line;
    if (s.skipLf) {
      s.skipLf = false;
      if (c == '\n') continue;
    }
    if (s.quote == 1) {
      if (c == kQuote) s.quote = 2;
      ++s.bytes;
      s.last = static_cast<uint8_t>(c);
      continue;
    }
    // After a quote inside quotes only a comma or a line end closes the value; a
    // doubled quote or any other byte stays inside it.
    if (s.quote == 2 && c != ',' && c != '\r' && c != '\n') {
      s.quote = 1;
      ++s.bytes;
      s.last = static_cast<uint8_t>(c);
      continue;
    }
    s.quote = 0;
    if (c == '\n' || c == '\r') {
      EndRow(s, false);
      s.skipLf = c == '\r';
      continue;
    }
    ++s.bytes;
    s.last = static_cast<uint8_t>(c);
    if (c == kQuote) s.quote = 1;
    else if (c == ',') ++s.commas;
  }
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
  // The end of the row: an LF right after a CR belongs to it.
  auto endRow = [&](int b) {
    if (b == '\r') {
      int next = source.Take();
      if (next != '\n') source.GiveBack(next);
    }
    lastByte = '\n';
  };
  for (;;) {
    int b = source.Take();
    lastByte = b;
    if (b < 0) break;
    char c = static_cast<char>(b);
    if (state == 1) {
      if (c == kQuote) {
        state = 2;
      } else if (c == '\r' || c == '\n') {
        // A line break inside a cell would cut the record in two; CR LF is one blank.
        store('\r');
        if (c == '\r') {
          int next = source.Take();
          if (next != '\n') source.GiveBack(next);
        }
      } else {
        store(c);
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      endRow(b);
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
  size_t start = 0;
  size_t unquotedEnd = quotedFrom == Text::npos ? value.size() : quotedFrom;
  while (start < unquotedEnd && Blank(value[start])) ++start;
  if (start > 0) value.erase(0, start);
  if (quotedFrom == Text::npos)
    while (!value.empty() && Blank(value.back())) value.pop_back();  // a trail byte is never a blank
  return value.size() > 255 ? CutText(value, 255) : value;
}

void SkipCsvRow(CsvValueSource& source, uint8_t separator, int& lastByte) {
  while (lastByte == ',') ReadCsvValue(source, separator, lastByte);
}
