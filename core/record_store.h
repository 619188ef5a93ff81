// NAME.ANS and NAME.PTR: the records of a design and the index by RecordId.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text_chain.h"

extern int32_t recordCount;       // entries of NAME.PTR
extern int64_t freeSpaceCache;    // bytes still free on the drive of NAME.ANS; 0 = not yet asked

// ReadRecord statuses besides the I/O error codes.
enum : int { kReadOk = 0, kReadNotLineStart = 1, kReadNoMemory = 2 };

void OpenRecordStore(bool& success);
void CloseRecordStore();
void CountRecords();
// Record length: bytes from the start of the record's line up to and including the
// CR that ends it (0 for a record not yet on disk).
void ReadRecord(ChainArray& buffer, int32_t id, int32_t& length, int& status);
// A record as its line holds it, for readers that only look at the values (a
// scan over many records): item i (1..itemCount + 1, the cushion last) is a view
// of its bytes, cut at 255 bytes where a text chain would cut it. Slots beyond
// itemCount + 1 are not touched.
struct RecordView {
  int itemsRead = 0;                        // slots 1..itemsRead came from the line, the rest are empty
  std::string_view item[kChainSlots + 1];   // 1-based, as the record buffer
};
// ReadRecord without storing the items: the same items, length and status (never
// 2, nothing is taken from the heap). The views point into the store's own bytes
// and stay valid until the next read, a write or CloseRecordStore.
void ReadRecordView(int32_t id, RecordView& view, int32_t& length, int& status);
// The same for a reader that looks at items 1..wanted only (a scan of a few items
// of a long record): the slots after wanted are left as they were; itemsRead
// counts to wanted at most. Items 1..wanted, length and status are as above.
void ReadRecordView(int32_t id, RecordView& view, int wanted, int32_t& length, int& status);
// The message of a ReadRecord status other than 0, for the jobs that read record
// after record: 14 (no line start), 13 (no memory), else 11 with the code.
void ReportReadStatus(int status);
void LoadRecord(ChainArray& buffer, int32_t& id, int32_t& length, bool& success);
// LoadRecord remembers the line it read (where it starts, a fingerprint of it);
// WriteRecord of that RecordId looks first where the record stands now, since
// another process may have saved, inserted or deleted records meanwhile, and
// remembers the line it wrote. Each main-menu cycle starts without a record in
// hand.
void ForgetLoadedRecord();
// What WriteRecord found of another process's doing, besides nothing.
enum SaveClash : int {
  kSaveAsLoaded = 0,   // saved where it was loaded
  kSaveNewId,          // a new record, saved after the records others added: id is the next free one
  kSaveMovedId,        // records were inserted or deleted before it: saved under the RecordId it has now (id)
  kSaveGoneAsNew,      // it was deleted elsewhere: saved as a new record after the last one (id)
  kSaveClashed,        // it was changed elsewhere: nothing written (success all the same); ClashValues holds
                       // it as it stands, id and length are its own now, and the next save is measured
                       // against that version
};
// WriteRecord and SaveRecord write the record at id or not at all: when another
// process moved or changed it since it was loaded, nothing is written (message
// 8) and the save fails.
void WriteRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success);
void SaveRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success);
// SaveRecord for data entry, which follows the record (id) and asks the clerk
// after a clash.
void SaveEditedRecord(ChainArray& buffer, int32_t& id, int32_t& length, SaveClash& clash, bool& success);
// After kSaveClashed: items 1..itemCount of the record as another process left it.
const std::vector<Text>& ClashValues();
