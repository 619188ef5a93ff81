#include "core/target_choice.h"

// Not built yet: the entries return to the main menu at once.
void ChooseTarget() {}
void EnvironmentSettings() {}
