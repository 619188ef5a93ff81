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
//   kLockAppending  taken exclusive while NAME.ANS is appended to before its new
//                   pointers are in place, so that two processes never append
//                   at once.
// A folder that holds no lock file and cannot get one (read-only) needs no lock:
// no job can write there.
#pragma once
#include <string>

enum DosLockRole { kLockInUse = 0, kLockAppending = 1 };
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
// Whether this process holds the lock (in any mode).
bool DosLockHeld(const std::string& dosPath, DosLockRole role);
// In a child made by fork that goes on without exec: forgets the parent's locks
// (they stay the parent's) and opens lock files of its own from now on.
void DosForgetParentLocks();
