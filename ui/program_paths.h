// Where the program lies and where its own files are looked for.
#pragma once
#include "ui/text_ops.h"

extern Text homeDir;           // the program's home directory (DOS, ends with "\")
extern Text programDirectory;  // where the executable lies (DOS, ends with "\")
extern Text programName;       // e.g. TAVRO
extern Text programExtension;  // ".EXE"
