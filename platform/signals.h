// Termination requests from outside: SIGTERM and SIGHUP set a flag that the key
// wait looks at, so the program ends through its normal exit path with the
// terminal restored. SIGINT is ignored (Ctrl+C is an ordinary key in raw mode).
// A second request while the first is pending restores the terminal and ends at once.
#pragma once

void InstallSignalHandlers();
bool TerminationRequested();
// What a second request (or a fatal signal) runs before the process ends: the
// display's emergency restore. Must be async-signal-safe.
void SetEmergencyRestore(void (*restore)());
