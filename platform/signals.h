// Termination requests from outside: SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2
// and SIGALRM set a flag that the key wait looks at, so the program ends through
// its normal exit path with the terminal restored. SIGINT is ignored (Ctrl+C is
// an ordinary key in raw mode), and so is SIGPIPE (a printer command that ended
// is an error the printer path reports).
// A second request while the first is pending restores the terminal and ends at once.
#pragma once

void InstallSignalHandlers();
bool TerminationRequested();
// What a second request (or a fatal signal) runs before the process ends: the
// display's emergency restore. Must be async-signal-safe.
void SetEmergencyRestore(void (*restore)());
