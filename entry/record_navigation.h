// Moving among the records from the entry screen: the ID dialog (f･3), inserting
// empty records (f･4) and deleting a record (f･5). Insertion and deletion rebuild
// NAME.PTR in the temporary work file and put the new table in place only when it
// is complete.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// The ID dialog: RETURN sets the RecordId to the number typed (the next load
// clamps it); ESC changes nothing.
void AskRecordId(int32_t& recordId);
// Asks how many, then inserts that many empty records before the RecordId.
void InsertRecords(int32_t recordId);
// Asks for confirmation, then deletes the record.
void DeleteRecord(int32_t recordId);

// The line of an empty record: N separators, cushion + N asterisks, CR LF.
Text EmptyRecordLine();
// The pointer-file work, without the dialogs. 0 or the DOS error code; failedPath
// names the file that failed. NAME.PTR is untouched unless the call succeeds, and
// the lines an insert appended are cut off again when it fails; unchanged tells
// whether the set is as it was after a failure.
int InsertPointerEntries(int32_t recordId, int32_t count, Text& failedPath, bool* unchanged = nullptr);
int DeletePointerEntry(int32_t recordId, Text& failedPath, bool* unchanged = nullptr);
