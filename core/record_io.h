// NAME.ANS and NAME.PTR as files: the two open handles of the record store. A
// record costs one pointer lookup and one pass over its line: NAME.ANS is mapped
// (or, where it cannot be, read through a window), NAME.PTR read through a window
// of entries, so a reader going through the records in order touches the disk
// once per window, not once per record. No screen here; record_store.h puts the
// messages around it.
//
// NAME.PTR: signed 32-bit little-endian offsets, entry k for RecordId k + 1.
// NAME.ANS: record lines "item1 sep item2 sep ... itemN sep cushion CR LF".
#pragma once
#include <cstdint>
#include <string>

#include "core/record_store.h"
#include "core/text_chain.h"
#include "platform/dos_files.h"

constexpr char kGarbageMark[] = "\xBA\xDE\xD0\x24";   // ｺﾞﾐ$ over an abandoned line

// Opens both files for reading and writing, creating either one that is missing
// (a file whose read-only attribute refuses writing is opened for reading only:
// readers work, writes fail). 0 or the DOS error code; on error nothing is open.
int OpenRecordFiles(const Text& pointerPath, const Text& answerPath);
// Closes both (syncing them first when writes were not synced one by one): 0 or
// the first DOS error. With every write synced as it was made (the default) the
// close can lose nothing a write did not report already.
int CloseRecordFiles();
// Whether every write reaches the disk before the next one (fsync) or only the
// operating system (the order still holds against a crash of the program). Bulk
// jobs switch it off for their run and look at what CloseRecordFiles says.
void SetRecordSyncEachWrite(bool on);
bool RecordFilesOpen();
int32_t PointerEntries();     // entries of the open NAME.PTR
// Which file the open NAME.PTR is (an insert or a delete puts another in its
// place); 0 when none is open.
uint64_t PointerFileIdentity();
int64_t AnswerFileSize();     // bytes of the open NAME.ANS

// Reads record id into slots 1..itemCount + 1 of the buffer (ReadRecord's work).
// status: 0; 1 the pointer does not lead to the start of a line; 2 the heap ran
// out; otherwise the DOS error code (100 for an id without a pointer entry).
// length: bytes of the line up to and including the CR that ends it (the whole
// line's also when the heap ran out on the way).
void ReadRecordLine(ChainArray& buffer, int32_t id, int itemCount, uint8_t separator, int32_t& length,
                    int& status);
// The same reading without storing anything: the views point into the store's
// own bytes and stay valid until the next read, a write or the close of the
// files. Only slots 1..wanted (at most itemCount + 1) are split off; the line is
// measured to its end all the same. status as above, never 2.
void ReadRecordLineView(int32_t id, int itemCount, uint8_t separator, int wanted, RecordView& view,
                        int32_t& length, int& status);

// The open files as they stand, for readers on other threads (a scan cut into
// parts): NAME.ANS and NAME.PTR mapped apart from the store's own reading, so
// that the store may read on (and map again) meanwhile. Nothing is written
// through the store while one is in use; it is let go before the store closes.
struct RecordSnapshot {
  DosFileMap answer, pointer;
  int32_t entries = 0;
  int itemCount = 0;
  uint8_t separator = ',';
};
// Lines of itemCount items divided by separator. False where the files cannot
// be mapped (or the store reads through windows).
bool TakeRecordSnapshot(int itemCount, uint8_t separator, RecordSnapshot& snapshot);
// ReadRecordLineView of record id from the snapshot, on any thread: true when
// the line stands whole in it, with the same items and length, status 0. False
// for a record the store has to read itself: one whose status is not 0, or a
// line that runs to the end of what was mapped (the file may have grown since).
bool ReadSnapshotLine(const RecordSnapshot& snapshot, int32_t id, int wanted, RecordView& view, int32_t& length);
// The pointers and answer bytes held from earlier reads are dropped: another
// process may have written the files since (a mapping shows its bytes by itself).
void ForgetReadWindows();

// For tests: NAME.ANS is read through windows of at most this many bytes from
// the next open on, as it is where it cannot be mapped; 0 maps it again.
void SetAnswerReadWindow(size_t bytes);

// The offset stored for record id; 0 or the DOS error code.
int ReadPointerEntry(int32_t id, int32_t& offset);
// One byte of the open NAME.ANS; 0 or the DOS error code (100 beyond its end).
int ReadAnswerByte(int64_t offset, char& byte);
// Writes the line's bytes over the file at offset and flushes them; 0 or error.
int WriteAnswerBytes(int64_t offset, const std::string& bytes);
// Appends the line at the end of NAME.ANS so that it starts a line (a file that
// does not end in LF, left so by a crash or another program, gets CR LF first),
// and flushes it to the disk. offset: where the line starts. 0 or the DOS error
// code; after an error part of the line may be in the file, for the caller to
// cut off again (PutBackRecordFiles).
int AppendAnswerLine(const std::string& bytes, int32_t& offset);
// Writes entry id (1..entries + 1) and flushes it; 0 or error.
int WritePointerEntry(int32_t id, int32_t offset);
// Puts both files back as they were before a save that failed half way: NAME.ANS
// cut to answerSize, NAME.PTR to `entries` entries (so an entry half written past
// them goes) with entry id holding offset again when id is one of them. 0 when
// both are back (checked), else the DOS error.
int PutBackRecordFiles(int64_t answerSize, int32_t entries, int32_t id, int32_t offset);
