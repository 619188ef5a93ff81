// The CSV reading of the import without its screen: the structure check fed in
// blocks of any size must count as when fed the file whole (the import reads
// the file in blocks), and as the rule taken a byte at a time; the values read
// from any bytes never hold the answer file's separator where it would divide
// items, nor a CR, nor more than an item's 255 bytes, and they are the same
// read a byte at a time or in runs from bytes at hand.
//
// Input: the separator byte, a block size byte, then the CSV bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/separator_rule.h"
#include "maintain/csv_format.h"
#include "platform/sjis.h"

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

bool SameShape(const CsvShape& a, const CsvShape& b) {
  return a.lines == b.lines && a.firstCommas == b.firstCommas && a.bad == b.bad;
}

// The structure check as the rule says it, one byte at a time.
CsvShape ShapeByRule(const std::string& csv) {
  CsvShape s;
  int32_t commas = 0, bytes = 0;
  int quote = 0;
  uint8_t last = 0;
  auto endLine = [&](bool atEnd) {
    if (s.firstCommas < 0) s.firstCommas = commas;
    if (!(atEnd && bytes == 1 && last == 0x1A)) {
      if (commas != s.firstCommas) s.bad = true;
      ++s.lines;
    }
    commas = bytes = quote = 0;
  };
  for (char c : csv) {
    ++bytes;
    last = static_cast<uint8_t>(c);
    if (c == '\n') {
      endLine(false);
      continue;
    }
    if (quote == 0) {
      if (c == '"') quote = 1;
    } else if (quote == 1) {
      if (c == '"') quote = 2;
    } else {
      quote = c == ',' ? 0 : 1;
    }
    if (c == ',' && quote == 0) ++commas;
  }
  if (bytes > 0) endLine(true);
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
  if (!SameShape(whole, ShapeByRule(csv))) {
    std::fprintf(stderr, "the structure check counts otherwise than the rule\n");
    std::abort();
  }

  // Values one after the other, lines as the import walks them.
  StringSource source(csv);
  RunSource runs(csv, block);
  int lastByte = 0;
  size_t values = 0;
  while (lastByte >= 0) {
    const size_t at = source.pos;
    Text value = ReadCsvValue(source, separator, lastByte);
    int runLastByte = 0;
    if (ReadCsvValue(runs, separator, runLastByte) != value || runLastByte != lastByte || runs.pos != source.pos) {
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
    if (source.pos == at && lastByte >= 0) std::abort();  // no progress
    if (++values > csv.size() + 1) std::abort();
  }
  return 0;
}
