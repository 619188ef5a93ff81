// The Environment that survives from one run to the next (NAME.DEF beside the
// program) and the check that the target design can be used.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

struct EnvironmentRecord {
  Text dataDirectory;       // ends with "\"
  Text targetPath;          // the target NAME.DSN; empty = no target
  Text tempPath;            // the temporary work file
  int16_t entryBackground = 1;
};

extern EnvironmentRecord Environment;

// homeDir + programName + ".DEF": beside the program for a copy in a folder of its
// own, else in the user's configuration folder (ui/program_paths.h).
Text EnvironmentFilePath();
// Reads NAME.DEF, or sets the defaults when it is missing or damaged; always
// empties Definition.title.
void LoadEnvironment();
// Writes NAME.DEF; false (and the reason shown) when it could not be written.
bool SaveEnvironment();
// Line 1 of the target NAME.DSN into Definition.title (at most 80 bytes).
void ReadTitle();
// The target is set, its drive is ready and writable and the file exists; on
// success the title is read. Reports why not.
bool CheckTarget();
