// Whole-file reading and safe whole-file writing by DOS path.
#pragma once
#include <string>
#include <vector>

#include "ui/text_ops.h"

// Reads the whole file; 0 or a DOS error code.
int ReadWholeFile(const Text& dosPath, std::string& bytes);
// Lines that end at CR LF (a lone CR or LF stays inside its line); a last line
// without CR LF counts when it is not empty.
std::vector<std::string> SplitCrLfLines(const std::string& bytes);
// Writes the bytes to a new file beside the target, flushes it to the disk and
// renames it over the target, so a failure or a crash leaves the old file or the
// new one, whole. 0 or a DOS error code (the target is untouched on error).
int WriteFileSafely(const Text& dosPath, const std::string& bytes);
// Cuts the file back to `size` bytes (a job's appended bytes taken out again) and
// syncs it, through a handle of its own: the handle that failed to write may
// still hold the bytes it could not write, and would try them again first. 0
// when the file has that size afterwards, else the DOS error.
int CutFileBack(const Text& dosPath, int64_t size);
// The name beside a file that a safe rewrite uses for its new copy.
Text SiblingPath(const Text& dosPath, const Text& extension);
