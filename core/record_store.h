// NAME.ANS and NAME.PTR: the records of a design and the index by RecordId.
#pragma once
#include <cstdint>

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
void LoadRecord(ChainArray& buffer, int32_t& id, int32_t& length, bool& success);
void WriteRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success);
void SaveRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success);
