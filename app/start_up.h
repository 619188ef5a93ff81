// The command line and the ways out of the program.
#pragma once
#include <cstdint>

extern uint8_t exitBackground;  // what the screen keeps at the end (/Bn)

// Reads the command line; false when the program is to end here (the help lines
// or the parameter error have been written).
bool ReadCommandLine();
// What ends the program when the key script runs out (status 3) or a hang-up or
// termination request arrives.
void InstallExitHandlers();
