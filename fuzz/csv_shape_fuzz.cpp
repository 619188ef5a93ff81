// The CSV reading of the import without its screen: the structure check fed in
// blocks of any size, and a byte at a time, must count as when fed the file
// whole (the import reads the file in blocks; whole blocks are counted at once),
// and the values read from any bytes never hold the answer file's separator as a
// character of its own (a separator that can be the second byte of a double-byte
// character may stand there) or a CR, nor more than an item's 255 bytes, and
// they are the same read a byte at a time or in runs from bytes at hand. A file
// that passes for UTF-8 converts into Shift-JIS the same in blocks as whole, and
// stops at the same line and character.
//
// Input: the separator byte, a block size byte, then the CSV bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/separator_rule.h"
#include "maintain/csv_format.h"
#include "platform/sjis.h"
#include "platform/utf8_text.h"

namespace {

struct StringSource : CsvValueSource {
  const std::string& bytes;
  size_t pos = 0;
  explicit StringSource(const std::string& b) : bytes(b) {}
  int Next() override { return pos < bytes.size() ? static_cast<uint8_t>(bytes[pos++]) : -1; }
};

// The same bytes, a few at hand at a time (the import's reader has its buffer).
struct RunSource : CsvValueSource {
  const std::string& bytes;
  size_t pos = 0, step;
  RunSource(const std::string& b, size_t s) : bytes(b), step(s) {}
  int Next() override { return pos < bytes.size() ? static_cast<uint8_t>(bytes[pos++]) : -1; }
  void Ahead(const char*& p, size_t& n) override {
    p = bytes.data() + pos;
    n = std::min(step, bytes.size() - pos);
  }
  void Skip(size_t k) override { pos += k; }
};

// The bytes a source has given for good: a byte given back is still to come.
template <typename Source>
size_t Consumed(const Source& s) {
  return s.pos - (s.HoldsGivenBack() ? 1 : 0);
}

bool SameShape(const CsvShape& a, const CsvShape& b) {
  return a.lines == b.lines && a.firstCommas == b.firstCommas && a.bad == b.bad && a.badLine == b.badLine &&
         a.badCommas == b.badCommas && a.trailingEmpty == b.trailingEmpty && a.openQuote == b.openQuote &&
         a.openQuoteLine == b.openQuoteLine;
}

// The structure check fed one byte at a time: no block of bytes taken at once.
CsvShape ShapeByteByByte(const std::string& csv) {
  CsvShape s;
  for (char c : csv) CsvShapeBytes(s, &c, 1);
  CsvShapeFinish(s);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t separator = data[0];
  const size_t block = 1 + data[1] % 64;
  const std::string csv(reinterpret_cast<const char*>(data + 2), size - 2);

  CsvShape whole;
  CsvShapeBytes(whole, csv.data(), csv.size());
  CsvShapeFinish(whole);
  CsvShape pieces;
  for (size_t i = 0; i < csv.size(); i += block) CsvShapeBytes(pieces, csv.data() + i, std::min(block, csv.size() - i));
  CsvShapeFinish(pieces);
  if (!SameShape(whole, pieces)) {
    std::fprintf(stderr, "the structure check counts otherwise when fed in blocks of %zu\n", block);
    std::abort();
  }
  if (!SameShape(whole, ShapeByteByByte(csv))) {
    std::fprintf(stderr, "the structure check counts otherwise than byte by byte\n");
    std::abort();
  }

  if (utf8::IsUtf8Text(csv)) {
    utf8::Converter all, parts;
    std::string a, b;
    const bool okAll = utf8::ConvertBytes(all, csv.data(), csv.size(), a) && utf8::FinishConversion(all, a);
    bool okParts = true;
    for (size_t i = 0; i < csv.size() && okParts; i += block)
      okParts = utf8::ConvertBytes(parts, csv.data() + i, std::min(block, csv.size() - i), b);
    okParts = okParts && utf8::FinishConversion(parts, b);
    if (okAll != okParts || a != b || all.faultLine != parts.faultLine || all.faultCode != parts.faultCode) {
      std::fprintf(stderr, "the UTF-8 conversion differs when fed in blocks of %zu\n", block);
      std::abort();
    }
  }

  // Values one after the other, lines as the import walks them.
  StringSource source(csv);
  RunSource runs(csv, block);
  int lastByte = 0;
  size_t values = 0;
  while (lastByte >= 0) {
    Text value = ReadCsvValue(source, separator, lastByte);
    int runLastByte = 0;
    if (ReadCsvValue(runs, separator, runLastByte) != value || runLastByte != lastByte ||
        Consumed(runs) != Consumed(source)) {
      std::fprintf(stderr, "a value reads otherwise in runs of bytes at hand (%zu at a time)\n", block);
      std::abort();
    }
    if (value.size() > 255) std::abort();
    // A separator that can be a second byte may stand inside a character: only
    // where a character starts would it divide the items.
    if (HoldsSeparator(value, separator) || value.find('\r') != Text::npos) {
      std::fprintf(stderr, "a value holds the separator 0x%02X or a CR\n", separator);
      std::abort();
    }
    // Each value takes a byte at least (the byte after a CR is read to see
    // whether it is an LF and may be given back for the next value), so the
    // values never outnumber the bytes.
    if (++values > csv.size() + 1) std::abort();
  }
  return 0;
}
