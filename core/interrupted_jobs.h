// What a job that did not end (a crash, a kill, a power cut) left of the target
// file set and of the work file, put right when the set is opened: a swap
// finished (or undone, where its journal says so), an append undone or finished
// (append_journal.h), and the working files of the job removed: NAME.$$A, $$P,
// $$D, $$C ... beside the set, TEMPFILE.$$$ and its sisters .$$2, .$$3, .$$P, .$$W,
// and BASE.$$F, $$S, $$Q, $$C of the set's backup (its journal finished first).
// They may be twice the set's size, and a full disk would otherwise stay full.
//
// Several tavro processes may work at once, on one set or sharing one work file:
// each holds the in-use lock of the set and of the work file (file_locks.h)
// while it runs a menu choice, and the files are put right only by a process
// that gets both locks exclusive, so that nothing a live job holds is touched.
#pragma once
#include "ui/text_ops.h"

struct InterruptedJobs {
  bool setDone = false;   // the set was looked at (no other process held it)
  bool workDone = false;  // the work file was
  bool undone = false;    // a job was found that did not get its files in place: the set is as before it
  bool finished = false;  // a job was found whose files were in place: it was finished
};

// Puts right what dead jobs left of the set of targetPath (a NAME.DSN; empty:
// none), of its backup (the base path the design names, read from the file) and
// of the work file, each where asked for and only when no other process holds it
// in use.
InterruptedJobs PutRightInterruptedJobs(const Text& targetPath, const Text& tempPath, bool set = true,
                                        bool work = true);

// The in-use locks of the set and of the work file, shared, for one menu choice
// of this process; ReleaseJobFiles gives them back and removes the append
// journals the choice left behind.
void HoldJobFiles(const Text& targetPath, const Text& tempPath);
void ReleaseJobFiles();
