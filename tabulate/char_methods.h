// Simple tabulation by characters: one-character decomposition, one-character
// ranking and raw values, each over the chosen items and startId..endId.
#pragma once
#include "tabulate/simple_setup.h"

// One scan for all items; items that find no memory for their table are dropped
// (their flags cleared) with a prompt naming the last item tabulated.
void TabulateSplit(ItemSelection& selection);
// One table, one scan per item; refused with message 13 when the table does not fit.
void TabulateRank(const ItemSelection& selection);
void TabulateRaw(const ItemSelection& selection);
