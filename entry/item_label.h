// The label of an item as entry, printing, tabulation and export show it.
#pragma once
#include "ui/text_ops.h"

// Item number right-aligned in 4 columns, "] ", the name, "･" up to the name width,
// one blank: nameWidth + 7 columns.
Text ItemLabel(int item);
// The same for a name and width of a design not loaded as the Definition.
Text ItemLabel(int item, const Text& name, int nameWidth);
