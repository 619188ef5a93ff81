// The values a cross tabulation set needs of each record, read straight from
// NAME.PTR and NAME.ANS. A set uses a handful of items of every record; the
// record store would split every item of the line first. This reader takes only
// the wanted items out of the line, from the mapped file (or, where it cannot be
// mapped, from large blocks read in turn), which is what a scan over a million
// records needs.
//
// It reads a line as ReadRecord does: the same pointer check (status 1 when the
// pointer does not lead to the start of a line, 100 for a record without a
// pointer entry), items split at the separator up to the CR, a lone LF kept
// inside its item, values cut at 255 bytes without splitting a character, the
// items of a line cut short by the end of the file empty. With CR as the
// separator (lines then end at CR LF between CR-separated items) it hands over to
// the record store's own reading.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

// Opens FileSet.pointerPath and FileSet.answerPath for reading (the record store
// has been opened first, so that both exist and an interrupted swap is finished).
// 0 or the DOS error code.
int OpenItemReader();
void CloseItemReader();
// The items the following reads fill (item numbers 1..Definition.itemCount).
void SetReaderItems(const std::vector<int>& items);
// Reads record id; values[item] holds each wanted item's value afterwards
// (values has room for Definition.itemCount + 1). status as ReadRecord's.
void ReadRecordItems(int32_t id, std::vector<Text>& values, int& status);

// For tests: read NAME.ANS through the blocks even where it can be mapped (from
// the next open on).
void SetItemReaderBlocks(bool blocksOnly);
