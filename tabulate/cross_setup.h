// The set dialogue of cross tabulation: the item list in the upper window, the
// sets typed in the lower one, the script written as they are given.
#pragma once
#include "tabulate/cross_script.h"

// Writes the script to Environment.tempPath and takes its stamp. False when the
// user left with ESC (the script is deleted) or the script could not be written
// (message 19).
bool CrossSetup(ScriptStamp& stamp);
