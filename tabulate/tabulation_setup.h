// The choices simple and cross tabulation share: the range of record numbers and
// the output target with its result file. They stay in global state from one run
// to the next; each run sets them again.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// 1 printer, 2 CSV file, 3 text file, 4 printer and CSV, 5 printer and text.
extern int16_t outputTarget;
extern Text resultPath;     // full path of the result file (targets 2..5)
extern int32_t startId;     // the inclusive range that is tabulated
extern int32_t endId;

inline bool OutputToPrinter() { return outputTarget == 1 || outputTarget == 4 || outputTarget == 5; }
inline bool OutputToCsv() { return outputTarget == 2 || outputTarget == 4; }
inline bool OutputToText() { return outputTarget == 3 || outputTarget == 5; }
inline bool OutputToFile() { return outputTarget >= 2 && outputTarget <= 5; }
// The records of the range startId..endId (0 when there are none).
inline int64_t RangeSize() { return startId >= 1 && endId >= startId ? int64_t{endId} - startId + 1 : 0; }

// Counts the records; with none, says so (message 10 for one second) and is
// false: the set-up dialogue would lead to nothing.
bool RecordsToTabulate();
// Row 9: start and end ID; false on ESC.
bool ChooseRange();
// Row 11: the output target and, for a file target, the result path; false on ESC.
bool ChooseOutput();

// The clamps of the range questions, in their order: the start into 1..count,
// the end into start..count (with no records both end at 0).
void ClampRange(int32_t& start, int32_t& end, int32_t count);

// The first key of a list or field result: ESC?
bool EndedWithEsc(const Text& keyResult);
