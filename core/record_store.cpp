#include "core/record_store.h"

int32_t recordCount = 0;
int64_t freeSpaceCache = 0;
