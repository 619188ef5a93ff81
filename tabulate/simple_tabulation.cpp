#include "tabulate/simple_tabulation.h"

// Not built yet: the entry returns to the main menu at once.
void SimpleTabulation() {}
