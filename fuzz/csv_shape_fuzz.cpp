// The CSV reading of the import without its screen: the structure check fed in
// blocks of any size must count as when fed the file whole (the import reads
// the file in blocks), and the values read from any bytes never hold the
// answer file's separator where it would divide items, nor a CR, nor more than
// an item's 255 bytes.
//
// Input: the separator byte, a block size byte, then the CSV bytes.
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

bool SameShape(const CsvShape& a, const CsvShape& b) {
  return a.lines == b.lines && a.firstCommas == b.firstCommas && a.bad == b.bad;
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

  // Values one after the other, lines as the import walks them.
  StringSource source(csv);
  int lastByte = 0;
  size_t values = 0;
  while (lastByte >= 0) {
    const size_t at = source.pos;
    Text value = ReadCsvValue(source, separator, lastByte);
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
