#include "core/interrupted_jobs.h"

#include <vector>

#include "core/append_journal.h"
#include "core/design_format.h"
#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"

namespace {

// What this process holds for its menu choice.
Text gHeldSet, gHeldWork;

// Extensions of files that are data, never working files, whatever the work file
// setting names: a work file path that names one of them (a slip in the
// settings) is left alone.
bool KeptExtension(const Text& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('\\');
  if (dot == Text::npos || (slash != Text::npos && dot < slash)) return false;
  const Text ext = path.substr(dot);
  for (const char* kept : {".DSN", ".ANS", ".PTR", ".BKF", ".BKS", ".BKQ", ".DEF", ".INI", ".HLP", ".CSV", ".TXT"})
    if (ext == kept) return true;
  return false;
}

bool Remove(const Text& path) { return FileExists(path) && DosDeleteFile(path) == 0; }

// NAME.$$? beside the set (or the backup's BASE.$$?): every such name is one of
// ours (swap copies, set-aside files, copies in the making, safe rewrites). The
// two journals are not among them: they are put right by their own rules before
// this runs.
int RemoveSetLeftovers(const Text& design) {
  const Text dir = DirectoryPart(design);
  const Text stem = ReplaceExtension(design, "").substr(dir.size());
  std::vector<Text> names;
  DosSearch s;
  DosDirEntry e;
  for (int rc = DosFindFirst(dir + stem + ".$$?", 0, s, e); rc == 0; rc = DosFindNext(s, e)) names.push_back(e.name);
  const Text swapJournal = SwapJournalPath(design), appendJournal = AppendJournalPath(design);
  int removed = 0;
  for (const Text& name : names) {
    const Text path = dir + name;
    if (path == swapJournal || path == appendJournal) continue;
    if (Remove(path)) ++removed;
  }
  return removed;
}

// The work file and its sisters (the design change's .$$2 and .$$3 and the
// safe rewrite's .$$W of the new design written there, the clean-up's .$$P),
// never a file of the set.
std::vector<Text> WorkLeftovers(const Text& temp, const Text& design) {
  const Text work = FullPath(temp);
  const Text set[] = {design, ReplaceExtension(design, ".ANS"), ReplaceExtension(design, ".PTR")};
  std::vector<Text> found;
  for (const Text& path : {work, ReplaceExtension(work, ".$$2"), ReplaceExtension(work, ".$$3"),
                           ReplaceExtension(work, ".$$P"), ReplaceExtension(work, ".$$W")}) {
    if (KeptExtension(path)) continue;
    bool ofSet = false;
    for (const Text& f : set) ofSet = ofSet || f == path;
    if (!ofSet && FileExists(path)) found.push_back(path);
  }
  return found;
}

int RemoveWorkLeftovers(const Text& temp, const Text& design) {
  int removed = 0;
  for (const Text& path : WorkLeftovers(temp, design))
    if (Remove(path)) ++removed;
  return removed;
}

// The in-use lock of the stem, exclusive, when no other process holds it. busy:
// another one does. A folder where no lock can be had (read-only, missing) holds
// nothing of ours that could be removed: not busy, not locked.
bool LockAlone(const Text& path, bool& busy) {
  int err = DosLock(path, kLockInUse, kLockExclusive, false);
  busy = err == kDosLockBusy;
  return err == 0;
}

}  // namespace

InterruptedJobs PutRightInterruptedJobs(const Text& targetPath, const Text& tempPath, bool set, bool work) {
  InterruptedJobs r;
  bool undone = false, finished = false, busy = false;
  int removed = 0;
  const Text design = targetPath.size() > 3 ? FullPath(targetPath) : Text();
  r.setDone = !set || design.empty();
  r.workDone = !work || tempPath.size() <= 3;
  if (!r.setDone) {
    if (LockAlone(design, busy)) {
      SwapFinish swap;
      FinishInterruptedSwap(design, &swap);
      if (swap.found) (swap.undoes ? undone : finished) = true;
      const Text answer = ReplaceExtension(design, ".ANS");
      bool journalsSettled = !FileExists(SwapJournalPath(design));
      if (DosLock(answer, kLockAppending, kLockExclusive, false) == 0) {
        AppendRecovery a = RecoverAppendJob(answer, true);
        undone = undone || a.undone;
        finished = finished || a.finished;
        journalsSettled = journalsSettled && !a.waiting && a.dosError == 0;
        DosUnlock(answer, kLockAppending);
      }
      // Files named by a journal that still stands are its own.
      if (journalsSettled) removed += RemoveSetLeftovers(design);
      DosUnlock(design, kLockInUse);
    }
    r.setDone = !busy;
  }
  // The backup of the set: its journal finished, then what a backup that never
  // got its files in place was making (the backup job holds the base in use).
  DesignImage image;
  int dosError = 0;
  if (!r.setDone || !set || design.empty() || ReadDesignFile(design, image, dosError) != kDesignRead)
    image.backupName.clear();
  if (!image.backupName.empty() && DriveStatus(image.backupName) < kDrive254NotReady) {
    const Text bkf = FullPath(image.backupName) + ".BKF";
    if (LockAlone(bkf, busy)) {
      SwapFinish swap;
      FinishInterruptedSwap(bkf, &swap);
      if (!FileExists(SwapJournalPath(bkf))) removed += RemoveSetLeftovers(bkf);
      DosUnlock(bkf, kLockInUse);
    }
  }
  // Nothing left there needs no lock (and no lock file in a folder that has
  // never held a job's files).
  if (!r.workDone && WorkLeftovers(tempPath, design).empty()) r.workDone = true;
  if (!r.workDone) {
    if (LockAlone(tempPath, busy)) {
      removed += RemoveWorkLeftovers(tempPath, design);
      DosUnlock(tempPath, kLockInUse);
    }
    r.workDone = !busy;
  }
  r.finished = finished;
  r.undone = (undone || removed > 0) && !finished;
  return r;
}

void HoldJobFiles(const Text& targetPath, const Text& tempPath) {
  ReleaseJobFiles();
  // A shared lock waits only while another process puts files right.
  if (targetPath.size() > 3 && DosLock(targetPath, kLockInUse, kLockShared, true) == 0) gHeldSet = targetPath;
  if (tempPath.size() > 3 && DosLock(tempPath, kLockInUse, kLockShared, true) == 0) gHeldWork = tempPath;
}

void ReleaseJobFiles() {
  if (!gHeldSet.empty()) DosUnlock(gHeldSet, kLockInUse);
  if (!gHeldWork.empty()) DosUnlock(gHeldWork, kLockInUse);
  gHeldSet.clear();
  gHeldWork.clear();
  RemoveIdleAppendJournals();
}
