// Replacing several files of a file set together (clean-up, design change,
// restore, import, merge): the new files are written complete under working
// names, a journal beside the set names every rename, the renames follow one by
// one, and the journal goes last. Whenever a file set is opened,
// FinishInterruptedSwap looks for a journal: finding one means a swap stopped half
// way, and since its new files were complete before the journal was written, the
// renames are finished.
//
// The journal is NAME.$$J beside the set's files (Shift-JIS, CR LF lines):
//   TAVRO SWAP                 (TAVRO UNDO: the renames put an earlier set back)
//   SAMPLE.$$A|SAMPLE.ANS      one rename per line, new file | target
//   SAMPLE.$$P|SAMPLE.PTR      (bare names: in the journal's own directory)
//   END
// It is written under NAME.$$K, flushed and renamed into place, so it is either
// there whole or not at all.
#pragma once
#include <vector>

#include "ui/text_ops.h"

struct SwapStep {
  Text fresh;    // the complete new file, on the target's drive
  Text target;   // the file it replaces (need not exist)
};

// NAME.$$J beside any file of the set (NAME.DSN, NAME.ANS, ...).
Text SwapJournalPath(const Text& setFile);
// A working name for the new copy of a target: NAME.$$A for NAME.ANS, NAME.$$P
// for NAME.PTR, NAME.$$D for NAME.DSN (the first letter of the extension).
Text SwapWorkingPath(const Text& target);

// Writes the journal for the steps. 0 or a DOS error code (nothing left behind on
// error). undoes: the steps put back the files of the set as they were before a
// job (the job is undone, not finished, by them).
int WriteSwapJournal(const Text& setFile, const std::vector<SwapStep>& steps, bool undoes = false);
// Journal, renames, journal removed. 0 or a DOS error code. An error before the
// first rename leaves every target as it was and no journal (the new files stay
// for the caller to remove); an error during the renames leaves the journal, so
// that the next opening of the set completes the swap. doneWith: working files
// of the job that go once the renames are done, while the journal still stands:
// a set without a journal beside it never has the working files of a finished
// job left over (the next opening takes such files for those of a job that
// never got its set in place).
int SwapFileSet(const Text& setFile, const std::vector<SwapStep>& steps, const std::vector<Text>& doneWith = {});
// Finishes an interrupted swap of the set, if its journal is there: every new
// file still present is renamed over its target, then the journal is removed. A
// step on a drive that is not ready now is left for a later opening, and the
// journal stays until then.
// 0 (also when there was nothing to do) or the DOS error of a rename that failed;
// the journal then stays for the next attempt.
struct SwapFinish {
  bool found = false;    // a journal was there
  bool undoes = false;   // it put an earlier set back (TAVRO UNDO)
};
int FinishInterruptedSwap(const Text& setFile, SwapFinish* finish = nullptr);
// Whether the set's journal stands with a step onto target whose new file is
// still there (the step has not been done yet).
bool SwapWaitsFor(const Text& setFile, const Text& target);
