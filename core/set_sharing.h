// Several tavro processes on one file set (clerks at several terminals, one
// survey): what each job takes of the set's locks (file_locks.h) while it runs,
// so that no job rewrites the set under another one, and what it tells the user
// when another process's job stands in the way.
//   data entry       the whole-set lock shared, and the entry lock shared;
//   a reading job    the whole-set lock shared, and the reading lock shared
//                    (tabulation, export, printing, backup, distribution);
//   a whole-set job  the whole-set lock exclusive (clean-up, design change,
//                    CSV import, restore, merge, the repair jobs).
// Entry and reading jobs run beside each other; a whole-set job runs alone. A
// job that cannot start says so for a second and does not start. A folder that
// can hold no lock file (read-only) refuses nothing: no job writes there.
#pragma once
#include <functional>

#include "ui/text_ops.h"

enum SetUse { kSetEntry, kSetReading, kSetWholeSet };

// What BeginSetUse took, for EndSetUse to give back.
struct SetHold {
  Text path;
  bool wholeSet = false;   // the whole-set lock, in the mode of the use
  bool second = false;     // the entry or the reading lock
  SetUse use = kSetReading;
};

// Takes the locks of the use on the set of path (any file of it). False, after
// the message, when another process's job keeps this one from starting; the hold
// is then empty.
bool BeginSetUse(const Text& path, SetUse use, SetHold& hold);
void EndSetUse(SetHold& hold);
// The job, with the locks of the use held while it runs; nothing when another
// process's job keeps it from starting.
void RunWithSetUse(const Text& path, SetUse use, const std::function<void()>& job);

// Insert and delete renumber the records: they are refused while another
// process reads the set record by record (read_turns.h BeginRecordScan), rather
// than wait for it. False after the message (what names the job: "挿入" or
// "削除").
bool BeginRenumbering(const Text& path, const Text& what);
void EndRenumbering(const Text& path);

// The work file (Environment.tempPath) for this process alone while a job uses
// it: false when another process's job uses it now (the caller reports that).
// Held until ReleaseWorkFile, which the end of every menu choice calls too.
bool HoldWorkFile();
void ReleaseWorkFile();

// The slot of this process among the set's: taken while a menu choice works on
// the target, so that other processes can count it.
void HoldSetPresence(const Text& path);
void ReleaseSetPresence();
// How many other processes have the set open now.
int OtherSetUsers(const Text& path);
