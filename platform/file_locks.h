// Locks between tavro processes that work in one folder at the same time: a
// process marks what its running job uses (a file set, the work file), and
// another one that opens the set leaves alone, undoes or removes nothing that a
// live job holds.
//
// They are advisory locks of the host (open file description locks, fcntl) on a
// small hidden file of ours in the folder, ".~tavro.lck", which only carries
// them and stays empty: the kernel drops them when the process ends, however it
// ends (a kill -9 included), so a lock that is held always belongs to a process
// that is still running. A name is one host stem of the folder (SAMPLE for
// SAMPLE.DSN, .ANS, .PTR and SAMPLE.$$A ...; TEMPFILE for the work file and its
// sisters), and each stem has two locks of its own:
//   kLockInUse      taken shared while a job of the process may have files of
//                   the stem open or half made; taken exclusive by the process
//                   that wants to put right what a dead job left;
//   kLockAppending  taken exclusive while a job writes NAME.ANS or NAME.PTR (a
//                   record saved, records inserted or deleted), so that two
//                   processes never write at once; taken shared by a reader
//                   for a short turn of records, so that what it reads is never
//                   half written;
//   kLockWholeSet   taken exclusive by a job that rewrites the whole set (a
//                   clean-up, a design change, an import, a restore, a merge, a
//                   repair), shared by data entry and by the jobs that read the
//                   set, so that neither starts while the other runs;
//   kLockEntry      taken shared while data entry runs on the set (only looked
//                   at, to tell a clerk in entry from a reader);
//   kLockReading    taken shared while a job that reads the set runs (a
//                   tabulation, an export, a printout, a backup; only looked
//                   at, as the entry lock is);
//   kLockScanning   taken shared while such a job reads the records one by
//                   one, exclusive for the moment of an insert or a delete,
//                   which renumbers them;
//   kLockWorking    of the work file's stem: taken exclusive while a job uses
//                   the work file (processes started from one program folder
//                   share it);
// and a row of slots, one taken by each process that has the set open, so that
// it can be told how many others have.
// A folder that holds no lock file and cannot get one (read-only) needs no lock:
// no job can write there.
#pragma once
#include <string>

enum DosLockRole {
  kLockInUse = 0,
  kLockAppending = 1,
  kLockWholeSet = 2,
  kLockEntry = 3,
  kLockReading = 4,
  kLockWorking = 5,
  kLockScanning = 6,
};
enum DosLockMode { kLockShared = 0, kLockExclusive = 1 };

// Another process holds a lock that conflicts (and the call was not to wait).
constexpr int kDosLockBusy = 33;   // DOS: lock violation

// Takes the lock of the stem of dosPath (any file of the stem, existing or not).
// wait: sleeps until it is free; else returns kDosLockBusy at once. 0 when held,
// else the DOS error code (the folder is not there, the lock file cannot be made).
// The same process may take one lock more than once (each take wants its
// release); a second take in another mode than the first is refused with 5.
int DosLock(const std::string& dosPath, DosLockRole role, DosLockMode mode, bool wait);
// Turns a lock this process holds exclusive into a shared one, in one step (no
// other process can take it exclusive in between).
int DosLockShare(const std::string& dosPath, DosLockRole role);
// One take of the lock given back; the last one frees it.
void DosUnlock(const std::string& dosPath, DosLockRole role);
// Whether this process holds the lock (in any mode; mode: the one it holds).
bool DosLockHeld(const std::string& dosPath, DosLockRole role, DosLockMode* mode = nullptr);
// Whether another process holds the lock so that this one could not take it in
// the mode (exclusive: held in any mode; shared: held exclusive). Nothing is
// taken; a folder without a lock file holds no lock. Pre: this process holds no
// take of that lock itself (a lock of its own would be seen as another's).
bool DosLockTakenElsewhere(const std::string& dosPath, DosLockRole role, DosLockMode mode);

// The slots of a stem: this process takes one (the first that nobody holds,
// chosen while no other process chooses) and keeps it until it gives it back or
// ends. Slots are held through a description opened for reading only, as shared
// locks are. 0 when taken (or already held), kDosLockBusy when every slot is
// taken, else the DOS error code.
constexpr int kDosLockSlots = 64;
int DosTakeSlot(const std::string& dosPath);
void DosGiveSlot(const std::string& dosPath);
// How many slots of the stem other processes hold.
int DosSlotsTakenElsewhere(const std::string& dosPath);

// In a child made by fork that goes on without exec: forgets the parent's locks
// (they stay the parent's) and opens lock files of its own from now on.
void DosForgetParentLocks();
