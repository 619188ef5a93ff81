// CSV import (maintenance entry 5) over any CSV file and any answer and pointer
// files, driven through its dialogue as a user accepts the proposed file, range
// and items. When it replaces the files, the items that were not chosen and
// the records outside the range must read as before: a value of the CSV may
// change its own item only.
//
// Input: item count, separator, chosen items (bits), last RecordId of the
// range (one byte each), then the CSV, NAME.PTR and NAME.ANS (FuzzSplit).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/definition.h"
#include "core/environment.h"
#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "core/separator_rule.h"
#include "fuzz/fuzz_support.h"
#include "maintain/csv_import.h"

namespace {

struct Read {
  int status = 0;
  int32_t length = 0;
  std::vector<Text> items;
};

std::vector<Read> ReadAll(int items) {
  std::vector<Read> out;
  Definition.itemCount = static_cast<int16_t>(items);
  bool opened;
  OpenRecordStore(opened);
  if (!opened) std::abort();
  for (int32_t id = 1; id <= PointerEntries() && id <= 32; ++id) {
    Read r;
    ReadRecord(RecordBuffer, id, r.length, r.status);
    for (int i = 1; i <= items; ++i) r.items.push_back(GetChainText(RecordBuffer[i]));
    out.push_back(r);
  }
  CloseRecordStore();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FuzzFresh("<ENTER><ENTER><ENTER><F10>y<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>");
  const int n = 1 + data[0] % 6;
  const uint8_t separator = data[1];
  const uint8_t chosen = data[2];
  const int32_t last = data[3] % 12;
  std::vector<std::string> parts = FuzzSplit(data + 4, size - 4, 3);

  std::string design = "CSV\r\n" + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) design += std::string(1, static_cast<char>('A' + i)) + "\r\n";
  for (int i = 0; i < n; ++i) design += std::string("\x01 \x02N\x06\x07\x08\x09\x0A") + ((chosen >> i) & 1 ? "2" : "0") + "\r\n";
  design += "2\r\n25\r\n5\r\n" + std::string(1, static_cast<char>(separator)) + "\r\n\r\n";
  design += "D:\\Q.CSV\x01" "1\x02" + std::to_string(last) + "\r\n";
  FuzzPut("Q.DSN", design);
  FuzzPut("Q.CSV", parts[0]);
  FuzzPut("Q.PTR", parts[1]);
  FuzzPut("Q.ANS", parts[2]);
  Environment.targetPath = "D:\\Q.DSN";
  Environment.tempPath = "D:\\TEMPFILE.$$$";
  Environment.dataDirectory = "D:\\";
  FileSet.answerPath = "D:\\Q.ANS";
  FileSet.pointerPath = "D:\\Q.PTR";
  Definition.separator = separator;

  // Records that share their line with another one, or whose line runs into the
  // end of the file, change with the other's rewrite and with the line end an
  // appended line brings (as when the entry screen saves): not compared.
  std::vector<bool> comparable;
  std::vector<int32_t> offsets;
  {
    for (size_t i = 0; i + kPointerEntryBytes <= parts[1].size(); i += kPointerEntryBytes)
      offsets.push_back(DecodePointerEntry(parts[1].data() + i));
    for (int32_t o : offsets) {
      bool alone = std::count(offsets.begin(), offsets.end(), o) == 1;
      size_t end = o < 0 ? std::string::npos
                   : separator == '\r' ? parts[2].find("\r\n", static_cast<size_t>(o))
                                        : parts[2].find('\r', static_cast<size_t>(o));
      comparable.push_back(alone && end != std::string::npos);
    }
  }
  const std::vector<Read> before = ReadAll(n);
  // Nor those whose line lies within another record's line (a pointer after an
  // LF inside it): the other's rewrite changes their bytes.
  for (size_t a = 0; a < before.size(); ++a)
    for (size_t b = 0; b < before.size(); ++b) {
      if (a == b || before[a].status != 0 || before[b].status != 0) continue;
      const int64_t aEnd = offsets[a] + static_cast<int64_t>(before[a].length) + 1;
      const int64_t bEnd = offsets[b] + static_cast<int64_t>(before[b].length) + 1;
      if (offsets[a] < bEnd && offsets[b] < aEnd) comparable[a] = false;
    }
  ExchangeFlags flags{};
  ImportCsv(flags);
  if (Environment.targetPath.empty()) return 0;  // the design did not load
  const std::string ans = FuzzGet("Q.ANS"), ptr = FuzzGet("Q.PTR");
  if (ans == parts[2] && ptr == parts[1]) return 0;  // nothing replaced

  const std::vector<Read> after = ReadAll(n);
  for (size_t k = 0; k < after.size(); ++k) {
    const int32_t id = static_cast<int32_t>(k) + 1;
    if (k < comparable.size() && !comparable[k]) continue;
    const bool existed = k < before.size() && before[k].status == 0;
    if (after[k].status != 0) {
      if (!existed) continue;
      std::fprintf(stderr, "record %d no longer reads after the import\n", id);
      std::abort();
    }
    for (int i = 0; i < n; ++i) {
      const bool replaced = id <= last && ((flags[static_cast<size_t>(i) + 1] & 2) != 0);
      if (replaced) continue;
      Text was = existed ? before[k].items[static_cast<size_t>(i)] : Text();
      if (id <= last) {
        // Rewritten as the line holds it: an item ending in a lone lead byte gets
        // a blank before a separator that could be its second byte.
        std::string written;
        AppendItem(written, was, separator);
        was = written.substr(0, written.size() - 1);
      }
      if (!existed && k < before.size()) continue;  // a record that did not read before
      if (after[k].items[static_cast<size_t>(i)] != was) {
        std::fprintf(stderr, "the import changed item %d of record %d, which it was not to touch\n", i + 1, id);
        std::abort();
      }
    }
  }
  return 0;
}
