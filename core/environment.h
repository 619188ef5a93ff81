// The Environment that survives from one run to the next (NAME.DEF beside the
// program), the target check and the file operations of the maintenance jobs.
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

void LoadEnvironment();
void SaveEnvironment();
void ReadTitle();
bool CheckTarget();
