// The rebuild of NAME.PTR from an answer file (repair option 1), its byte pass
// over any bytes: fed in blocks of any size it must find what it finds fed the
// file whole, exactly the lines that are records (every line start, not garbage,
// before an end-of-text mark), and the record store must read every record the
// new pointers lead to.
//
// Input: item count, separator, block size (one byte each), then NAME.ANS.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/definition.h"
#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "fuzz/fuzz_support.h"
#include "maintain/repair_filters.h"

namespace {

// The record lines as a plain reading of the layout gives them.
std::vector<int64_t> RecordLines(const std::string& ans) {
  static const std::string kMark = "\xBA\xDE\xD0\x24";
  size_t limit = ans.find('\x1A');
  if (limit == std::string::npos) limit = ans.size();
  std::vector<int64_t> out;
  for (size_t start = 0; start < limit;) {
    bool garbage = start + 4 <= limit && ans.compare(start, 4, kMark) == 0;
    if (!garbage) out.push_back(static_cast<int64_t>(start));
    size_t end = ans.find("\r\n", start);
    if (end == std::string::npos || end + 1 >= limit) break;
    start = end + 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int items = data[0] % 8;
  const uint8_t separator = data[1];
  const size_t block = 1 + data[2] % 64;
  const std::string ans(reinterpret_cast<const char*>(data + 3), size - 3);

  PointerScan whole;
  ScanPointerBytes(whole, ans.data(), ans.size());
  FinishPointerScan(whole);
  PointerScan pieces;
  for (size_t i = 0; i < ans.size(); i += block) ScanPointerBytes(pieces, ans.data() + i, std::min(block, ans.size() - i));
  FinishPointerScan(pieces);
  if (whole.found != pieces.found || whole.endMarkOffset != pieces.endMarkOffset || whole.garbage != pieces.garbage) {
    std::fprintf(stderr, "the pointer scan finds otherwise when fed in blocks of %zu\n", block);
    std::abort();
  }
  if (whole.found != RecordLines(ans)) {
    std::fprintf(stderr, "the pointer scan finds %zu lines, the layout has %zu\n", whole.found.size(),
                 RecordLines(ans).size());
    std::abort();
  }
  DataAfterEndMark(whole, static_cast<int64_t>(ans.size()));

  // The rebuilt set read through the record store.
  FuzzFresh("<ESC><ESC><ESC><ESC>");
  std::string ptr;
  for (int64_t o : whole.found) AppendPointerEntry(ptr, static_cast<int32_t>(o));
  FuzzPut("Q.ANS", ans);
  FuzzPut("Q.PTR", ptr);
  FileSet.answerPath = "D:\\Q.ANS";
  FileSet.pointerPath = "D:\\Q.PTR";
  Definition.itemCount = static_cast<int16_t>(items);
  Definition.separator = separator;
  bool opened;
  OpenRecordStore(opened);
  if (!opened) std::abort();
  for (int32_t id = 1; id <= PointerEntries() && id <= 256; ++id) {
    int32_t length;
    int status;
    ReadRecord(RecordBuffer, id, length, status);
    if (status != 0) {
      std::fprintf(stderr, "record %d of the rebuilt pointers does not read: status %d\n", id, status);
      std::abort();
    }
  }
  CloseRecordStore();
  return 0;
}
