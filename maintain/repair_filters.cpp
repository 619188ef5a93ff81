#include "maintain/repair_filters.h"

#include "core/definition.h"
#include "core/separator_rule.h"
#include "platform/sjis.h"

namespace {

constexpr uint8_t kMark[4] = {0xBA, 0xDE, 0xD0, 0x24};  // the GarbageMark ｺﾞﾐ$
constexpr uint8_t kEndOfText = 0x1A;

void Put(CsvConversion& c, std::string& out, uint8_t b) {
  if (c.dropLine) return;
  out.push_back(static_cast<char>(b));
  c.lastWritten = b;
  c.wroteAny = true;
  c.lineEnded = false;
}

// The end of a line: CR LF, or the LF where its CR is written already.
void PutLineEnd(CsvConversion& c, std::string& out) {
  if (!c.crEndsLine) Put(c, out, '\r');
  Put(c, out, '\n');
  c.crEndsLine = false;
  c.lineEnded = true;
  c.second = false;
  c.dropLine = false;
}

void PutLineEndCr(CsvConversion& c, std::string& out) {
  Put(c, out, '\r');
  c.crEndsLine = true;
  c.second = false;
}

// The separator after a value. Where the separator can be a second byte, a value
// ending in a lone lead byte gets a blank first, as AppendItem gives it.
void PutSeparator(CsvConversion& c, std::string& out) {
  if (c.second && SeparatorInCharacters(c.separator)) Put(c, out, ' ');
  Put(c, out, c.separator);
  c.second = false;
}

// A blank in place of a byte an item cannot hold (the full-width blank where the
// blank is the separator).
void PutStandIn(CsvConversion& c, std::string& out) {
  for (const char* p = SeparatorStandIn(c.separator); *p; ++p) Put(c, out, static_cast<uint8_t>(*p));
  c.second = false;
}

// A byte that an answer line cannot hold inside an item.
void PutInsideValue(CsvConversion& c, std::string& out, uint8_t b) {
  if (DividesItems(c.separator, b, c.second)) {
    c.separatorInData = true;
    PutStandIn(c, out);
    return;
  }
  Put(c, out, b);
}

void AtFieldStart(CsvConversion& c, std::string& out, uint8_t b) {
  switch (b) {
    case '"': c.state = CsvConversion::kQuoted; break;
    case '\r': PutLineEndCr(c, out); break;
    // A file saved with LF alone gets the CR that answer lines end with.
    case '\n': PutLineEnd(c, out); break;
    case ',': PutSeparator(c, out); break;
    default:
      c.state = CsvConversion::kUnquoted;
      PutInsideValue(c, out, b);
      break;
  }
}

void InUnquoted(CsvConversion& c, std::string& out, uint8_t b) {
  switch (b) {
    case '\r':
      PutLineEndCr(c, out);
      c.state = CsvConversion::kFieldStart;
      break;
    case '\n':  // never after a CR here: the CR went back to the field start
      PutLineEnd(c, out);
      c.state = CsvConversion::kFieldStart;
      break;
    case ',':
      PutSeparator(c, out);
      c.state = CsvConversion::kFieldStart;
      break;
    default: PutInsideValue(c, out, b); break;
  }
}

void InQuoted(CsvConversion& c, std::string& out, uint8_t b) {
  if (c.quoteInQuotes) {
    c.quoteInQuotes = false;
    if (b == '"') {  // a doubled quote stands for one
      PutInsideValue(c, out, '"');
      return;
    }
    if (b == '\r' || b == '\n' || b == ',') {
      c.state = CsvConversion::kFieldStart;
      AtFieldStart(c, out, b);
      return;
    }
    PutInsideValue(c, out, '"');  // a quote standing alone inside the value stays
  }
  if (b == '"') {
    c.quoteInQuotes = true;
    return;
  }
  if (b == '\r' || b == '\n') {
    // A line break inside a cell would cut the record in two; CR LF is one blank.
    if (b == c.separator) c.separatorInData = true;
    if (!(b == '\n' && c.afterCr)) PutStandIn(c, out);
    return;
  }
  PutInsideValue(c, out, b);
}

}  // namespace

void ScanPointerBytes(PointerScan& s, const char* p, size_t n) {
  for (size_t i = 0; i < n && !s.stopped; ++i, ++s.offset) {
    uint8_t b = static_cast<uint8_t>(p[i]);
    if (s.markBytes > 0) {
      if (b == kMark[s.markBytes]) {
        if (++s.markBytes == 4) {
          s.markBytes = 0;
          s.garbage = true;
        }
        continue;
      }
      // Not the mark after all: the line is a record, and this byte is part of it.
      s.markBytes = 0;
      s.found.push_back(s.lineOffset);
    }
    if (b == kEndOfText) {
      s.stopped = true;
      s.endMarkOffset = s.offset;
      break;
    }
    if (s.afterCr) {
      s.afterCr = false;
      if (b == '\n') {
        s.lineStart = true;
        continue;
      }
    }
    if (s.lineStart) {
      s.lineStart = false;
      if (b == kMark[0]) {
        s.markBytes = 1;
        s.lineOffset = s.offset;
        continue;
      }
      s.found.push_back(s.offset);
    }
    if (b == '\r') s.afterCr = true;
  }
}

void FinishPointerScan(PointerScan& s) {
  if (s.markBytes > 0) {
    s.markBytes = 0;
    s.found.push_back(s.lineOffset);
  }
}

bool DataAfterEndMark(const PointerScan& s, int64_t fileSize) {
  return s.endMarkOffset >= 0 && s.endMarkOffset + 1 < fileSize;
}

void DropEndMarks(const char* p, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<uint8_t>(p[i]) != kEndOfText) out.push_back(p[i]);
}

void DropBlanks(BlankFilter& f, const char* p, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(p[i]);
    bool blank = b == ' ' || b == '\t';
    if (!blank || sjis::IsLead(f.previous)) out.push_back(p[i]);
    f.previous = b;
  }
}

void ConvertCsvBytes(CsvConversion& c, const char* p, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(p[i]);
    if (b == kEndOfText) {
      // Dropped wherever it stands; after a quote inside a value it still closes it.
      if (c.state == CsvConversion::kQuoted && c.quoteInQuotes) {
        c.quoteInQuotes = false;
        c.state = CsvConversion::kFieldStart;
      }
      continue;
    }
    if (c.crEndsLine && b != '\n') PutLineEnd(c, out);  // a CR alone
    switch (c.state) {
      case CsvConversion::kFieldStart: AtFieldStart(c, out, b); break;
      case CsvConversion::kUnquoted: InUnquoted(c, out, b); break;
      case CsvConversion::kQuoted: InQuoted(c, out, b); break;
    }
    c.afterCr = b == '\r';
  }
}

void FinishCsvConversion(CsvConversion& c, std::string& out) {
  if (c.state == CsvConversion::kQuoted && c.quoteInQuotes) {
    c.quoteInQuotes = false;
    c.state = CsvConversion::kFieldStart;
  }
  // Some spreadsheets leave the last line without its line end.
  if (!c.wroteAny || c.lineEnded) return;
  PutLineEnd(c, out);
}

void HoldEmptyLines(EmptyLineHold& h, std::string& bytes) {
  std::string all = h.held + bytes;
  // The run of line ends at the end: CR LF pairs, and a CR whose LF is still to come.
  size_t from = all.size();
  if (from >= 1 && all[from - 1] == '\r') --from;
  while (from >= 2 && all[from - 2] == '\r' && all[from - 1] == '\n') from -= 2;
  // Its first line end ends a line that holds something, unless a line ended
  // right before it.
  const bool lineBefore = from == 0 ? h.atLineStart : all[from - 1] == '\n';
  if (from < all.size() && !lineBefore) from += from + 1 < all.size() && all[from + 1] == '\n' ? 2 : 1;
  h.held = all.substr(from);
  all.resize(from);
  if (!all.empty()) h.atLineStart = all.back() == '\n';
  bytes.swap(all);
}
