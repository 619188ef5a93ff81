// The journal of an append that did not end (NAME.$$L) over any NAME.ANS and
// NAME.PTR, put right as the next job or opening of the set does: NAME.PTR is
// never changed, NAME.ANS never grows and changes only by a cut back to the
// journal's length or by the GarbageMark over the first bytes of one line, and
// the journal is gone afterwards unless a step failed.
//
// Input: the journal, NAME.ANS, NAME.PTR (FuzzSplit).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/append_journal.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos_paths.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = FuzzSplit(data, size, 3);
  FuzzFresh("");
  FuzzPut("Q.DSN", "design");
  FuzzPut("Q.$$L", parts[0]);
  FuzzPut("Q.ANS", parts[1]);
  FuzzPut("Q.PTR", parts[2]);
  AppendRecovery r = RecoverAppendJob("D:\\Q.ANS", true);
  const std::string ans = FuzzGet("Q.ANS");
  if (FuzzGet("Q.PTR") != parts[2]) Fail("the pointer file changed");
  if (ans.size() > parts[1].size()) Fail("the answer file grew");
  if (r.dosError == 0 && FileExists("D:\\Q.$$L")) Fail("the journal is still there");
  AppendJournal j;
  const bool pending = ParseAppendJournal(parts[0], j) && j.pending;
  if (!pending && ans != parts[1]) Fail("no job to put right, and the answer file changed");
  if (ans.size() < parts[1].size() && (!pending || static_cast<int64_t>(ans.size()) != j.length))
    Fail("cut back to another length than the journal's");
  // Besides the cut, at most the first four bytes of the given-up line change.
  for (size_t i = 0; i < ans.size(); ++i)
    if (ans[i] != parts[1][i] && !(pending && j.mark >= 0 && static_cast<int64_t>(i) >= j.mark &&
                                   static_cast<int64_t>(i) < j.mark + 4))
      Fail("a byte changed outside the given-up line's mark");
  return 0;
}
