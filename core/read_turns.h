// Reading records while other processes save them: a reader takes the set's
// appending lock shared (file_locks.h) for a turn of records and gives it back
// between turns, so that a save of another process never writes a line while it
// is read (every record read is whole: the version before the save or after it)
// and never waits for more than one turn. At the start of each turn the store
// forgets the pointers and bytes it held, which a save may have changed since.
// The record count stays the one of the opening (NAME.PTR's entries then).
//
// A turn is one record unless a scan asks for more: a printout may wait for the
// printer between two records, and a lock held across that wait would keep
// every clerk from saving. Scans that do nothing slow between records ask for
// long turns; a turn also ends after a short time. A job that holds the whole
// set alone (set_sharing.h) reads without turns: nobody else writes.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// Around each read of a record of the set of answerPath. viewsInUse: the reader
// goes on with views into the store's bytes (ReadRecordView), which the lock
// guards until its next read; a turn that is over then ends at that read (or at
// EndReadTurn) rather than at once.
void BeforeRecordRead(const Text& answerPath);
void AfterRecordRead(bool viewsInUse);
// A turn for several reads that belong together (a record and its fingerprint):
// it lasts until EndReadTurn.
void HoldReadTurn(const Text& answerPath);
// The turn ends now (the store closed, a job of this process about to write the
// set).
void EndReadTurn();

// A job that reads the target's records one by one (a tabulation, an export, a
// printout): until EndRecordScan no other process inserts or deletes records
// (they would renumber them under the scan; they are refused meanwhile), and its
// reads go in turns of up to turnRecords. The records there are now, which the
// scan's range keeps to.
int32_t BeginRecordScan(int turnRecords);
void EndRecordScan();
constexpr int kScanTurnRecords = 1024;
