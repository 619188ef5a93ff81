// A short command run behind the screen (the switch of a desktop input method):
// no terminal, no keys, nothing written over the screen, and the program does not
// hang on it.
#pragma once
#include <string>

// Runs the command line (UTF-8) as configured (/bin/sh -c) with standard input,
// output and error on /dev/null, in a process group of its own. Waits at most
// waitMs for it; a command still running then is left to finish and reaped later. Returns its exit status, -1 when it
// could not be started, -2 when it was still running.
int RunQuietCommand(const std::string& commandLine, int waitMs);
