// Main-menu R: the result viewer. It shows the result file the last tabulation of
// this session wrote (else RESULT.TXT in the data directory), scrolling both ways,
// and for a block of simple tabulation a chart of horizontal bars.
#pragma once
#include "ui/text_ops.h"

void ResultViewer();
// The viewer on a given file (DOS path).
void ViewResultFile(const Text& path);
