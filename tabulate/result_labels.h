// The value labels a tabulation run shows (LABELS=1): read from the target's
// NAME.LBL when the run starts, and looked up for the codes of its rows and cells.
#pragma once
#include "core/value_labels.h"

// Reads the target's labels when LABELS=1 is set, else forgets any; a missing or
// unreadable file means no labels (the counts are what matter).
void LoadResultLabels();
// Labels for a run that has them from elsewhere (and for tests).
void SetResultLabels(const ValueLabels& labels);
// The labels of this run; empty when LABELS is off.
const ValueLabels& ResultLabels();
// The label a row or a cell heading of item `item` shows for a code, or null. The
// code of a one-character ranking key is its one visible character ("*1*" is
// code 1); a code of blanks only has none.
const Text* ResultLabelOf(int item, const Text& code, bool rankKey);
