// The journal of an interrupted swap of a file set (NAME.$$J), as a crash or an
// editor leaves it: opening the set finishes the swap. Over any journal it must
// keep within the drives, and afterwards the journal is gone unless a rename failed
// or a step waits for its drive.
//
// Input: the journal, then a list of names (one a line) of files that exist.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_set_swap.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = FuzzSplit(data, size, 2);
  FuzzFresh("");
  FuzzPut("Q.$$J", parts[0]);
  FuzzPut("Q.DSN", "design");
  size_t start = 0;
  for (int k = 0; k < 6 && start < parts[1].size(); ++k) {
    size_t end = parts[1].find('\n', start);
    if (end == std::string::npos) end = parts[1].size();
    std::string name = parts[1].substr(start, end - start);
    start = end + 1;
    // Plain 8.3 names of the scratch folder only: the files the journal may name.
    bool plain = !name.empty() && name.size() <= 12;
    for (char c : name) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '$');
    if (plain && name != "Q.$$J") FuzzPut(name, "file " + name);
  }
  int err = FinishInterruptedSwap("D:\\Q.DSN");
  // A step on a drive that is not there keeps the journal for when it is back:
  // only a journal of bare names (this folder) must be gone.
  if (err == 0 && FileExists("D:\\Q.$$J") && parts[0].find(':') == std::string::npos) {
    std::fprintf(stderr, "the swap finished, and its journal is still there: %s\n", FuzzGet("Q.$$J").c_str());
    std::abort();
  }
  return 0;
}
