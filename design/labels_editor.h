// The editor of the value labels (menu entry "L)ラベル (コードの名前)" of new
// design and design change): the item list, and for the item chosen with RETURN
// its labels, one line per code. Works on copies: SHIFT+RETURN or f･10 keeps, ESC
// drops, in the item's editor as in the list. What is kept goes into
// designLabels; the design menu writes it with the design.
#pragma once
#include <vector>

#include "core/value_labels.h"

void EditValueLabels();

// The lines of an item's editor as kept: lines without a code left out. False,
// and `repeated` the code, when a code is given twice.
bool KeptLabels(const std::vector<ValueLabel>& lines, std::vector<ValueLabel>& kept, Text& repeated);
