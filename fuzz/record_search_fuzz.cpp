// The record search (f･6/f･7): FindRecord and SearchRecords scan NAME.PTR and
// NAME.ANS directly, without the record store. Over any pair of files they must
// not fault; over files whose records all read, the record they find must be
// the one a reader going through ReadRecord finds.
//
// Input: item count, separator, item searched, method (one byte each), then the
// search text, NAME.PTR and NAME.ANS (FuzzSplit).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/definition.h"
#include "core/pointer_entry.h"
#include "core/record_store.h"
#include "entry/record_search.h"
#include "fuzz/fuzz_support.h"

namespace {

// The first record from start to last that matches, read through the store; -2
// when some record does not read (the scans may then differ).
int32_t FindByReading(int32_t item, int32_t start, int32_t last, int method, const Text& text) {
  const double value = SearchValue(text);
  for (int32_t id = start; id <= last; ++id) {
    int32_t length;
    int status;
    ReadRecord(RecordBuffer, id, length, status);
    if (status != 0) return -2;
    if (AnswerMatches(method, GetChainText(RecordBuffer[item]), text, value)) return id;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FuzzFresh("<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>");
  Definition.itemCount = static_cast<int16_t>(1 + data[0] % 8);
  Definition.separator = data[1];
  const int32_t item = 1 + data[2] % 8;
  const int method = 1 + data[3] % 5;
  std::vector<std::string> parts = FuzzSplit(data + 4, size - 4, 3);
  const Text text = CutText(parts[0], 49);
  FuzzPut("Q.PTR", parts[1]);
  FuzzPut("Q.ANS", parts[2]);
  FileSet.answerPath = "D:\\Q.ANS";
  FileSet.pointerPath = "D:\\Q.PTR";
  CountRecords();
  const int32_t entries = recordCount;

  for (int32_t start : {1, 2, entries, entries + 1}) {
    SearchSettings s;
    s.item = item;
    s.text = text;
    s.method = method;
    int32_t found = 0;
    bool hit = false;
    SearchRecords(found, s, start, hit);
    if (hit && (found < start || found > entries)) std::abort();
  }
  // Beyond the file and before its start: nothing found, nothing read astray.
  if (FindRecord(FileSet.pointerPath, FileSet.answerPath, Definition.separator, item, entries + 1, entries + 5,
                 method, text) > 0)
    std::abort();
  FindRecord(FileSet.pointerPath, FileSet.answerPath, Definition.separator, item, -3, 2, method, text);

  if (item > Definition.itemCount || entries > 64 || entries == 0) return 0;
  // The same search by reading every record, where each line reads as a record.
  // Answers longer than 255 bytes are cut by the store at a character's edge
  // and by the scan at the byte: only shorter ones compare.
  if (parts[2].size() > 255) return 0;
  if (Definition.separator == '\n' || Definition.separator == '\r' || text.empty()) return 0;
  // The scan passes over pointers that lead nowhere in the file; the store reads
  // a pointer to the file's end as an empty record. Neither is compared.
  int64_t ansSize = parts[2].size();
  for (size_t i = 0; i + kPointerEntryBytes <= parts[1].size(); i += kPointerEntryBytes)
    if (DecodePointerEntry(parts[1].data() + i) >= ansSize) return 0;
  bool opened;
  OpenRecordStore(opened);
  int32_t expected = FindByReading(item, 1, entries, method, text);
  CloseRecordStore();
  if (expected < 0) return 0;
  int32_t got = FindRecord(FileSet.pointerPath, FileSet.answerPath, Definition.separator, item, 1, entries, method, text);
  if (got != expected) {
    std::fprintf(stderr, "the scan finds record %d, reading the records finds %d\n", got, expected);
    std::abort();
  }
  return 0;
}
