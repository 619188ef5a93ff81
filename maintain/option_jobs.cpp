#include "maintain/option_jobs.h"

// Not built yet: the entry returns to the main menu at once.
void OptionJobs() {}
