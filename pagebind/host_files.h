// Whole-file reads and safe replacement on host paths, with the system's error
// numbers (errno) for the reports.
#pragma once
#include <string>

enum HostReadStatus { kHostReadOk = 0, kHostCannotOpen, kHostReadError };

// A directory counts as a file that cannot be opened.
HostReadStatus ReadHostFile(const std::string& path, std::string& bytes, int* errorNumber);

// Writes `bytes` beside `path` under a working name, flushes them to the disk and
// renames the result over `path`: a failure leaves the old file (or none) as it was,
// never half a file. Returns 0 or the error number.
int ReplaceHostFile(const std::string& path, const std::string& bytes);

// True when both names exist and are the same file (links included).
bool IsSameHostFile(const std::string& a, const std::string& b);

int DeleteHostFile(const std::string& path);  // 0 or the error number
