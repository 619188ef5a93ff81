#include "core/file_set_swap.h"

#include "core/text_file.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

const char kHeader[] = "TAVRO SWAP";
const char kUndoHeader[] = "TAVRO UNDO";
const char kEnd[] = "END";

// The directory part of a full path, with its trailing "\".
Text DirectoryOf(const Text& full) {
  int slash = FindLast("\\", full);
  return slash > 0 ? full.substr(0, slash) : Text();
}

// Names in the journal's own directory are kept bare, so that the journal still
// holds when the folder is reached under another drive letter next time.
Text JournalName(const Text& path, const Text& journalDir) {
  Text full = FullPath(path);
  if (!journalDir.empty() && full.size() > journalDir.size() && full.compare(0, journalDir.size(), journalDir) == 0 &&
      full.find('\\', journalDir.size()) == Text::npos) {
    return full.substr(journalDir.size());
  }
  return full;
}

Text ResolveName(const Text& name, const Text& journalDir) {
  bool bare = name.find('\\') == Text::npos && name.find(':') == Text::npos;
  return bare ? journalDir + name : name;
}

constexpr int kNotWhole = -1;

// The steps of the journal: 0, kNotWhole, or the DOS error of reading it.
int ReadJournalSteps(const Text& journal, std::vector<SwapStep>& steps, bool& undoes) {
  steps.clear();
  undoes = false;
  std::string bytes;
  if (int err = ReadWholeFile(journal, bytes)) return err;
  std::vector<std::string> lines = SplitCrLfLines(bytes);
  if (lines.size() < 2 || (lines.front() != kHeader && lines.front() != kUndoHeader) || lines.back() != kEnd)
    return kNotWhole;
  undoes = lines.front() == kUndoHeader;
  Text dir = DirectoryOf(FullPath(journal));
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    size_t bar = lines[i].find('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 >= lines[i].size()) return kNotWhole;
    steps.push_back({ResolveName(lines[i].substr(0, bar), dir), ResolveName(lines[i].substr(bar + 1), dir)});
  }
  return 0;
}

}  // namespace

Text SwapJournalPath(const Text& setFile) { return SiblingPath(setFile, ".$$J"); }

Text SwapWorkingPath(const Text& target) {
  Text full = FullPath(target);
  int slash = FindLast("\\", full);
  int dot = FindLast(".", full);
  char letter = dot > slash && dot < static_cast<int>(full.size()) ? full[dot] : '_';
  return SiblingPath(full, Text(".$$") + letter);
}

int WriteSwapJournal(const Text& setFile, const std::vector<SwapStep>& steps, bool undoes) {
  Text journal = SwapJournalPath(setFile);
  Text dir = DirectoryOf(FullPath(journal));
  std::string bytes = std::string(undoes ? kUndoHeader : kHeader) + "\r\n";
  for (const SwapStep& s : steps) bytes += JournalName(s.fresh, dir) + "|" + JournalName(s.target, dir) + "\r\n";
  bytes += std::string(kEnd) + "\r\n";

  Text working = SiblingPath(setFile, ".$$K");
  DosFile f;
  int err = DosCreate(working, f);
  if (err) return err;
  err = DosWrite(f, bytes.data(), bytes.size());
  if (!err) err = DosFlush(f);
  int closeErr = DosClose(f);
  if (!err) err = closeErr;
  // The rename puts the journal in place whole and syncs the directory with it.
  if (!err) err = DosReplaceFile(working, journal);
  if (err) DosDeleteFile(working);
  return err;
}

int SwapFileSet(const Text& setFile, const std::vector<SwapStep>& steps, const std::vector<Text>& doneWith) {
  if (int err = WriteSwapJournal(setFile, steps)) return err;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (int err = DosReplaceFile(steps[i].fresh, steps[i].target)) {
      // Before the first rename no target was touched: the old set stands whole,
      // and a journal left behind would only make every later opening retry.
      if (i == 0) DosDeleteFile(SwapJournalPath(setFile));
      return err;
    }
  }
  for (const Text& f : doneWith)
    if (FileExists(f)) DosDeleteFile(f);
  return DosDeleteFile(SwapJournalPath(setFile));
}

int FinishInterruptedSwap(const Text& setFile, SwapFinish* finish) {
  if (finish) *finish = SwapFinish{};
  Text journal = SwapJournalPath(setFile);
  if (!FileExists(journal)) return 0;
  std::vector<SwapStep> steps;
  bool undoes = false;
  int read = ReadJournalSteps(journal, steps, undoes);
  if (read > 0) return read;
  const bool whole = read == 0;
  if (finish) *finish = SwapFinish{true, whole && undoes};
  // A journal that is not whole cannot come from a swap that started renaming (the
  // journal is put in place in one step before the first rename): no target was
  // touched, and it only has to go.
  // A step on a drive that is not there now (a disk taken out after a stopped
  // merge) waits with the journal until the drive is back; the others go ahead.
  bool waiting = false;
  if (whole) {
    for (const SwapStep& s : steps) {
      if (DriveStatus(s.fresh) >= kDrive254NotReady || DriveStatus(s.target) >= kDrive254NotReady) {
        waiting = true;
        continue;
      }
      if (FileExists(s.fresh))
        if (int err = DosReplaceFile(s.fresh, s.target)) return err;
    }
  }
  return waiting ? 0 : DosDeleteFile(journal);
}

bool SwapWaitsFor(const Text& setFile, const Text& target) {
  std::vector<SwapStep> steps;
  bool undoes = false;
  const Text journal = SwapJournalPath(setFile);
  if (!FileExists(journal) || ReadJournalSteps(journal, steps, undoes) != 0) return false;
  const Text full = FullPath(target);
  for (const SwapStep& s : steps)
    if (FullPath(s.target) == full && FileExists(s.fresh)) return true;
  return false;
}
