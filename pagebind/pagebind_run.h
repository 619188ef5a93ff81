// pagebind from its command line to its exit code.
#pragma once
#include <string>
#include <vector>

// Exit codes: every end the program chooses itself, refusals included, is 0; an
// input/output error the program cannot go on from is 1, so that a script calling
// pagebind does not take a missing help file for a made one.
constexpr int kExitDone = 0;
constexpr int kExitIoError = 1;

// `args` are the command-line parameters after the program name: the text file's
// name and the help file's name, both optional (missing ones are asked for).
int RunPagebind(const std::vector<std::string>& args);
