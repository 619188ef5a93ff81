#include "maintain/split_input.h"

// Not built yet: the entry returns to the main menu at once.
void SplitInput() {}
