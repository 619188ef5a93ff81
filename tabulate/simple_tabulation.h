// Main-menu entry S: simple tabulation.
#pragma once

#include "tabulate/simple_setup.h"

void SimpleTabulation();
// The chosen method over the chosen items, once the set-up is done (the range and
// output in tabulation_setup.h set); the batch command runs it too.
void RunTabulationMethod(ItemSelection& selection, const MethodSettings& settings);
