#include "design/change_design.h"

// Not built yet: the entry returns to the main menu at once.
void ChangeDesign() {}
