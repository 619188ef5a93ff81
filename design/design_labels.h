// The value labels of the design being edited, numbered as its items are: read
// with the design at the start of a design change (or from the design F9 starts
// from), moved with the items by the item-name editor, edited by the labels
// editor and written beside the design when it is saved or converted.
#pragma once
#include "core/value_labels.h"

extern ValueLabels designLabels;
// NAME.LBL was there but could not be read: the design change leaves it as it is
// rather than replace it with labels it never saw.
extern bool designLabelsKept;

// Reads NAME.LBL of the design file into designLabels, and says so when it cannot
// (or when lines of it had to be left out).
void LoadDesignLabels(const Text& designPath);
// No labels (a fresh design).
void ForgetDesignLabels();
