// Simple tabulation by numbers: class intervals, and sum, mean and variance.
#pragma once
#include "tabulate/simple_setup.h"

// One scan for all items; items whose counts find no memory are dropped (their
// flags cleared) with a prompt naming the last item tabulated.
void TabulateClasses(ItemSelection& selection, const MethodSettings& settings);
// One scan for all items; refused with message 13 when the sums do not fit.
void TabulateMean(const ItemSelection& selection, const MethodSettings& settings);
