// The journal of a job that appends lines to NAME.ANS before the pointers to
// them are in place (a record saved at the end of the file, records inserted, a
// disk merged) or that gives a line up after its pointer has gone (a record
// moved or deleted: the GarbageMark over the old line). Until the job's pointers
// are in place its new lines belong to no record; a pointer rebuild, which the
// notes recommend after trouble, would make records of them. The journal tells
// the next job, or the next opening of the set, what to put right when the job
// did not end:
//   - no pointer leads past the old length: the job never got its lines in, and
//     NAME.ANS is cut back to the old length (the job is undone);
//   - a pointer leads there: the job's pointers are in place, it is finished,
//     and the line it gives up gets its GarbageMark if no pointer leads to it.
// So whatever moment a crash picks, no line stays in NAME.ANS that no finished
// job owns.
//
// NAME.$$L beside the set, Shift-JIS, CR LF lines, always of one length so that
// a rewrite in place never changes its size (a sync then carries no metadata):
//   TAVRO APPEND
//   PENDING                  (DONE once the job has ended)
//   ANS +0000000000018020    NAME.ANS's length before the job
//   MARK -0000000000000001   the line given up (-1: none)
//   END
// It is written and synced before the first byte is appended; the job runs
// with the appending lock of the set held, so only a dead job leaves it PENDING.
// A process keeps its journal between jobs (one sync a save, no new directory
// entry) and removes it when its menu choice ends.
#pragma once
#include <cstdint>
#include <string>

#include "ui/text_ops.h"

struct AppendJournal {
  bool pending = false;
  int64_t length = 0;   // NAME.ANS before the job
  int64_t mark = -1;    // the line the job gives up, -1 none
};

// The journal's bytes and back; false for bytes that are no journal (a damaged
// one is taken as no job: it was never synced, so nothing was appended after it).
std::string AppendJournalBytes(const AppendJournal& j);
bool ParseAppendJournal(const std::string& bytes, AppendJournal& j);

Text AppendJournalPath(const Text& answerPath);

// What putting right found.
struct AppendRecovery {
  bool found = false;     // a journal of a job that did not end
  bool undone = false;    // the job never got its pointers in: cut back to before it
  bool finished = false;  // its pointers were in place: finished (the given-up line marked)
  bool waiting = false;   // a swap of the set still stands: left for a later opening
  int dosError = 0;       // a step that failed: the journal stays for the next attempt
};

// Puts right what a job that did not end left (nothing when there is no pending
// journal), with NAME.ANS and NAME.PTR closed. The caller holds the appending
// lock of the set or knows no other process can (the set's in-use lock,
// exclusive). removeJournal: the journal goes afterwards (else it is left DONE).
AppendRecovery RecoverAppendJob(const Text& answerPath, bool removeJournal);

// Before a job touches NAME.ANS: the appending lock of the set taken (waiting
// for another process's job to end) and what a dead job left put right, with
// the set's files still closed. 0, or the DOS error of a dead job's journal that
// could not be put right (the job must not start; the lock is given back).
int BeginAppendJob(const Text& answerPath);
// The journal PENDING with NAME.ANS's length now and the line the job will give
// up, on the disk before the job goes on. 0 or the DOS error (the job must not
// append).
int JournalAppendJob(const Text& answerPath, int64_t length, int64_t mark);
// The journaled part of the job is over: its pointers are in place, or what it
// appended was cut back, and the journal says DONE. settled false: a cut back or
// the mark failed, and the journal stays PENDING for the next job or opening to
// finish.
void SettleAppendJob(const Text& answerPath, bool settled);
// The job ended (settled, when SettleAppendJob was not called); the lock taken
// by BeginAppendJob is given back.
void EndAppendJob(const Text& answerPath);
// BeginAppendJob and EndAppendJob at once: what a dead job left is put right
// before a job reads the whole set (a copy, a rewrite, a merge), so that no line
// of it is carried into the new files.
int SettleDeadAppendJob(const Text& answerPath);
// The journals this process left DONE between its jobs are removed (at the end
// of each menu choice).
void RemoveIdleAppendJournals();
