// What the process was started with: its environment variables, its working
// directory, its standard output. The layers above read them here, so that the
// platform is the one place that knows the host.
#pragma once
#include <string>

// The variable's value when it is set (an empty value counts as set).
bool HostVariable(const char* name, std::string& value);
// The directory the program was started in ("" when it cannot be named).
std::string HostWorkingDirectory();
// The bytes to the standard output, or the standard error, as they are, at once.
void WriteStandardOutput(const std::string& bytes);
void WriteStandardError(const std::string& bytes);
// Whether the standard error is a terminal (a person watching, who is shown how
// far a long job has come).
bool StandardErrorIsTerminal();
