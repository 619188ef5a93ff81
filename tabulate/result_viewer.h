// Main-menu R: the result viewer. It shows the result file the last tabulation of
// this session wrote (else RESULT.TXT in the data directory), scrolling both ways,
// and for a block of simple tabulation a chart of horizontal bars.
#pragma once
#include "ui/text_ops.h"

void ResultViewer();
// The viewer on a given file (DOS path).
void ViewResultFile(const Text& path);
// The columns [first, first + width) of a Shift-JIS line (columns are bytes): a
// double-byte character cut by either edge shows as a blank, so nothing shifts.
Text ColumnsOf(const Text& line, size_t first, size_t width);
