#include "entry/data_entry.h"

// Not built yet: the entry returns to the main menu at once.
void DataEntry() {}
