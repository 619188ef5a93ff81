// The run of a cross tabulation script: one scan of the range per set, one
// block per set to the channels of outputTarget.
#pragma once
#include <cstdint>

#include "tabulate/cross_script.h"

// Reads startId, endId, outputTarget, resultPath and the script at
// Environment.tempPath, which it refuses (message 20) unless it still matches
// the stamp. Reports its own failures; deletes the script in every case.
void CrossEngine(const ScriptStamp& stamp);

// For tests: called before each record of a set is read, so that a test can
// press ESC in the middle of a scan.
void SetCrossScanObserver(void (*observer)(int set, int32_t id));
