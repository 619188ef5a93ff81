#include "entry/processing_program.h"

// Not built yet: f･9 leaves the record as it is.
void RunProcessingProgram(bool& /*dirty*/) {}
