#include "app/command_menu.h"

// Not built yet: the entry returns to the main menu at once.
void CommandMenu() {}
