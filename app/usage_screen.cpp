#include "app/usage_screen.h"

// Not built yet: the entry returns to the main menu at once.
void UsageScreen() {}
