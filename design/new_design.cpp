#include "design/new_design.h"

// Not built yet: the entry returns to the main menu at once.
void NewDesign() {}
