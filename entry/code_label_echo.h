// The label of the code being typed, shown beside the answer field as the clerk
// types (after the typed text, where the field leaves room; otherwise on the
// key-guide line). Only items that have labels show anything: a set without
// NAME.LBL enters as it always did.
#pragma once
#include "core/value_labels.h"

// Data entry's labels: the target's NAME.LBL (none when it is missing or unreadable).
void LoadEntryLabels();
const ValueLabels& EntryLabels();

// Around one input field of item `item`: the echo follows the field's text, and
// EndLabelEcho takes it away again, putting back key guide `guide` (0: none) when
// the echo had to use the guide line.
void BeginLabelEcho(const ValueLabels& labels, int item, int guide);
void EndLabelEcho();
