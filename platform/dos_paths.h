// DOS paths and their host counterparts.
//
// Host names are resolved case-insensitively, component by component. Host names
// are UTF-8 and appear in Shift-JIS; a host name that is no valid 8.3 name appears
// under a stable short alias (LONGNA~1.TXT, numbered over the sorted names of its
// directory) that resolves back to it. New files get the name as written.
#pragma once
#include <string>

// The path expanded to drive, full directory and upper case: "/" read as "\",
// "." and ".." resolved, the current drive and its root directory put in front of
// relative paths. Only single-byte letters are upper-cased; double-byte characters
// pass through unchanged. A trailing "\" stays (D:\DATA\ remains D:\DATA\), a
// trailing "." or ".." leaves none. Touches no file.
std::string FullPath(const std::string& path);

// The host path of a DOS path. Existing components resolve to the host's real
// names (case-insensitively, aliases included); components that do not exist keep
// the name as written (converted to UTF-8). False when the drive is not mapped.
bool DosToHost(const std::string& dosPath, std::string& hostPath);
// The DOS path of an absolute host path: on the drive whose directory is the
// longest mapped prefix, names shown as their 8.3 form or alias. Among letters
// mapped onto one folder the current drive wins, then the first letter. "" when
// no drive holds the path.
std::string HostToDos(const std::string& hostPath);

// FullPath; false when it has 3 bytes or fewer or holds "*" or "?"; else true when
// an entry of exactly that name exists and is a file (hidden ones included; a
// link at a working name, see IsWorkingDosName, counts as none).
bool FileExists(const std::string& name);
// True when the name is a user's symbolic link to a file (at a name that is no
// working name): a job that replaces it replaces the file it leads to, and one
// that would rename it aside copies it instead, so the link keeps pointing at the
// current data.
bool IsLinkedFile(const std::string& name);
// True for a bare drive root (A:\) whose drive is ready; a trailing "\" is ignored;
// else true when the name is an existing directory (false for wildcards).
bool DirExists(const std::string& name);

// A path from the host's environment (TAVRO, QZ, TMP, ...): a value starting with
// "/" is a host path and is named on its drive; anything else is a DOS path (its
// UTF-8 converted to Shift-JIS). Expanded with FullPath; "" for an empty value.
std::string DosPathFromEnv(const char* value);

// Where the program lies: programDirectory (DOS, trailing "\"), programName (the
// executable's base name upper-cased, e.g. TAVRO), extension (".EXE"), and homeDir
// (environment variable named programName, else QZ, else programDirectory; DOS,
// trailing "\"); homeFromEnvironment tells whether a variable named it.
struct ProgramLocation {
  std::string homeDir, programDirectory, programName, extension;
  bool homeFromEnvironment = false;
};
ProgramLocation LocateProgram();
// The drive letter (upper case) of a DOS path after FullPath.
char DriveOf(const std::string& path);
