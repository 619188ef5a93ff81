// The batch commands of the command line (the table in command_words.cpp): each
// takes the words after its own and gives the exit status.
#pragma once
#include <string>
#include <vector>

int RunExportCommand(const std::vector<std::string>& args);
int RunTabulateCommand(const std::vector<std::string>& args);
int RunCrosstabCommand(const std::vector<std::string>& args);
