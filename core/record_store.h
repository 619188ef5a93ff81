// NAME.ANS and NAME.PTR: the records of a design and the index by RecordId.
#pragma once
#include <cstdint>

#include "core/text_chain.h"

extern int32_t recordCount;       // entries of NAME.PTR
extern int64_t freeSpaceCache;    // bytes still free on the drive of NAME.ANS; 0 = not yet asked
