// Clean-up (maintenance entry 3) over any NAME.ANS and NAME.PTR: a pass that
// completes must leave every record that read before reading the same, and a
// pass that stops must leave both files exactly as they were. Only a set whose
// pointers the check before the pass finds sound may be cleaned at all.
//
// Input: item count, separator (one byte each), then NAME.PTR and NAME.ANS.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/definition.h"
#include "core/environment.h"
#include "core/pointer_check.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "fuzz/fuzz_support.h"
#include "maintain/clean_up.h"

namespace {

struct Read {
  int status = 0;
  std::vector<Text> items;
};

std::vector<Read> ReadAll(int32_t most) {
  std::vector<Read> out;
  bool opened;
  OpenRecordStore(opened);
  if (!opened) std::abort();
  for (int32_t id = 1; id <= PointerEntries() && id <= most; ++id) {
    Read r;
    int32_t length;
    ReadRecord(RecordBuffer, id, length, r.status);
    for (int i = 1; i <= Definition.itemCount; ++i) r.items.push_back(GetChainText(RecordBuffer[i]));
    out.push_back(r);
  }
  CloseRecordStore();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FuzzFresh("y<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>");
  Definition.itemCount = static_cast<int16_t>(data[0] % 10);
  Definition.separator = data[1];
  std::vector<std::string> parts = FuzzSplit(data + 2, size - 2, 2);
  FuzzPut("Q.PTR", parts[0]);
  FuzzPut("Q.ANS", parts[1]);
  FuzzPut("Q.DSN", "");
  Environment.targetPath = "D:\\Q.DSN";
  Environment.tempPath = "D:\\TEMPFILE.$$$";
  FileSet.answerPath = "D:\\Q.ANS";
  FileSet.pointerPath = "D:\\Q.PTR";

  const PointerDamage damage = CheckPointers(FileSet.answerPath, FileSet.pointerPath).damage;
  const std::vector<Read> before = ReadAll(64);
  CleanUpAnswerFile();
  const std::string ans = FuzzGet("Q.ANS"), ptr = FuzzGet("Q.PTR");
  if (ans == parts[1] && ptr == parts[0]) return 0;  // not cleaned (refused or stopped)
  if (damage != kPointersSound) {
    std::fprintf(stderr, "the clean-up rewrote a set whose pointers are damaged (%d)\n", static_cast<int>(damage));
    std::abort();
  }
  if (ptr.size() != parts[0].size() / 4 * 4) {
    std::fprintf(stderr, "the clean-up changed the number of records\n");
    std::abort();
  }
  const std::vector<Read> after = ReadAll(64);
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].status != 0) continue;
    if (after[i].status != 0 || after[i].items != before[i].items) {
      std::fprintf(stderr, "the clean-up changed record %zu\n", i + 1);
      std::abort();
    }
  }
  return 0;
}
