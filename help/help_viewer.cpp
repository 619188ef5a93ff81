#include "help/help_viewer.h"

// Not built yet: HELP does nothing.
void ShowHelp(int) {}
