// Settling the differences of a double-entry comparison: a walk through them in
// the entry screen of the target, one record at a time, the cursor on each
// differing item and the second set's value shown under it. f･8 takes the second
// value, RETURN keeps what the field holds (the target's, or what the clerk typed
// from the paper); ESC or f･10 leaves the walk. The settled value is saved in the
// target and in the second set, each through the record store as any edit is, so
// that a fresh comparison shows no difference.
#pragma once
#include "maintain/verify_compare.h"

// The target's design is loaded (Definition, FileSet); the differences are those
// of the comparison, read afresh from both sets as the walk comes to them.
void SettleDifferences(const VerifyComparison& c);
