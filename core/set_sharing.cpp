/*
 * Takes locks on a file set and its work file, and a slot among the set's users, and remembers
 * what was taken so that the matching call gives back no more than that. Job locks are remembered
 * in the caller's SetHold, the others in the texts below. A busy lock refuses the work; after any
 * other lock error it goes on with nothing recorded as held.
 */
#include "core/set_sharing.h"

#include <functional>

#include "core/environment.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"
#include "ui/menus.h"

namespace {

const char kTryAgain[] = "その作業が終わってから、もう一度どうぞ。";

Text gRenumbering, gWorkFile, gPresence;   // what this process holds of them ("" none)

// Why a job of the use cannot start: which job of another process holds the set.
Text Refusal(const Text& path, SetUse use) {
  // An entry or reading job asks for the whole-set lock shared, so an exclusive holder is what
  // stops it. For a whole-set job the entry lock is probed first, then the reading lock, to name
  // the job in the way.
  if (use != kSetWholeSet) return path + " は他の端末で保守作業中です。\n" + kTryAgain;
  if (DosLockTakenElsewhere(path, kLockEntry, kLockExclusive))
    return path + " は他の端末でデータ入力中です。\n入力が終わってから、もう一度どうぞ。";
  if (DosLockTakenElsewhere(path, kLockReading, kLockExclusive))
    return path + " は他の端末で集計・出力・印刷に使用中です。\n" + kTryAgain;
  return path + " は他の端末で保守作業中です。\n" + kTryAgain;
}

}  // namespace

bool BeginSetUse(const Text& path, SetUse use, SetHold& hold) {
  hold = SetHold{};
  hold.path = FullPath(path);
  hold.use = use;
  // A job run from within another one of this process finds the set held.
  if (!DosLockHeld(hold.path, kLockWholeSet)) {
    int err = DosLock(hold.path, kLockWholeSet, use == kSetWholeSet ? kLockExclusive : kLockShared, false);
    if (err == kDosLockBusy) {
      ShowBriefly(Refusal(path, use));
      hold = SetHold{};
      return false;
    }
    // Stays false for an inner job that found the set held, so its EndSetUse leaves the outer
    // job's lock alone.
    hold.wholeSet = err == 0;
  }
  if (use == kSetEntry) {
    // Failing to get this lock does not stop the job; it lets Refusal in another process say what
    // is running.
    hold.second = DosLock(hold.path, kLockEntry, kLockShared, false) == 0;
  } else if (use == kSetReading) {
    hold.second = DosLock(hold.path, kLockReading, kLockShared, false) == 0;
  }
  return true;
}

void EndSetUse(SetHold& hold) {
  if (hold.second) DosUnlock(hold.path, hold.use == kSetEntry ? kLockEntry : kLockReading);
  if (hold.wholeSet) DosUnlock(hold.path, kLockWholeSet);
  hold = SetHold{};
}

void RunWithSetUse(const Text& path, SetUse use, const std::function<void()>& job) {
  SetHold hold;
  if (!BeginSetUse(path, use, hold)) return;
  job();
  EndSetUse(hold);
}

bool BeginRenumbering(const Text& path, const Text& what) {
  const Text full = FullPath(path);
  int err = DosLock(full, kLockScanning, kLockExclusive, false);
  if (err == kDosLockBusy) {
    ShowBriefly("他の端末でデータを読み出し中のため、" + what + "できません。\n" + kTryAgain);
    return false;
  }
  gRenumbering = err == 0 ? full : Text();
  return true;
}

void EndRenumbering(const Text& path) {
  if (gRenumbering.empty() || gRenumbering != FullPath(path)) return;
  DosUnlock(gRenumbering, kLockScanning);
  gRenumbering.clear();
}

bool HoldWorkFile() {
  const Text& temp = Environment.tempPath;
  // Three characters or fewer, such as "C:\", name no file, so there is nothing to lock.
  if (temp.size() <= 3) return true;
  const Text full = FullPath(temp);
  if (!gWorkFile.empty()) {
    if (gWorkFile == full) return true;
    ReleaseWorkFile();
  }
  int err = DosLock(full, kLockWorking, kLockExclusive, false);
  if (err == kDosLockBusy) return false;
  if (err == 0) gWorkFile = full;
  return true;
}

void ReleaseWorkFile() {
  if (gWorkFile.empty()) return;
  DosUnlock(gWorkFile, kLockWorking);
  gWorkFile.clear();
}

void HoldSetPresence(const Text& path) {
  const Text full = FullPath(path);
  // One slot is held at a time: the same set keeps it, another set gives the old one back first.
  if (full == gPresence) return;
  ReleaseSetPresence();
  if (DosTakeSlot(full) == 0) gPresence = full;
}

void ReleaseSetPresence() {
  if (gPresence.empty()) return;
  DosGiveSlot(gPresence);
  gPresence.clear();
}

int OtherSetUsers(const Text& path) { return path.size() > 3 ? DosSlotsTakenElsewhere(FullPath(path)) : 0; }
