// Where the program lies and where its own files are looked for.
//
// The program's own files (NAME.DEF, TAVSET.INI, NAME.HLP) live in homeDir: the
// folder the variable named like the program (TAVRO) or QZ names; else the
// program's own folder when it holds NAME.DEF or TAVSET.INI (a copy kept in a
// folder of its own, as on a floppy); else, for a copy installed the Linux way,
// the user's configuration folder ($XDG_CONFIG_HOME/tavro, ~/.config/tavro),
// made when NAME.DEF is first written. The help file is looked for in homeDir,
// then beside the program, then in the installed data folder (share/tavro).
#pragma once
#include "platform/dos_paths.h"
#include "ui/text_ops.h"

extern Text homeDir;           // the program's home directory (DOS, ends with "\")
extern Text programDirectory;  // where the executable lies (DOS, ends with "\")
extern Text programName;       // e.g. TAVRO
extern Text programExtension;  // ".EXE"
// The installed data folder, share/tavro beside the program's bin/ (DOS, ends
// with "\"); "" for a copy that is not installed.
extern Text installedDataDirectory;
// The program's folder holds NAME.DEF or TAVSET.INI: the program's own files and
// working files stay beside it, as they always did.
extern bool portableCopy;

// installedDataDirectory + name when the installed data folder holds that file,
// else "".
Text InstalledFile(const Text& name);

// Sets the paths above from where the program lies (LocateProgram).
void SetProgramPaths(const ProgramLocation& loc);
// Makes homeDir when it is the user's configuration folder and does not exist
// yet; false when it cannot be made.
bool EnsureHomeDirectory();
// The folder of the default work file: the program's folder for a copy in a
// folder of its own while that can be written, else the login's runtime folder
// ($XDG_RUNTIME_DIR); "" when neither serves (the caller takes the data folder).
Text WorkFileFolder();
