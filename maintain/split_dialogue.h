// The screen pieces distribution and merge share.
#pragma once
#include <functional>

#include "ui/text_ops.h"

// The question at column 6 of row y, one key read after it and upper-cased, until
// a letter from A to the last drive comes that refused() does not refuse (each
// refusal shows its message for a second). The letter is shown. False on ESC.
bool AskDriveLetter(int y, const Text& question, const std::function<bool(char)>& refused, const Text& refusal,
                    char& drive);
// The drive letters from A: the question's "(A～X) " ends with the last one.
Text LastDriveLetter();
// The root of a drive: B gives B:\.
Text DriveRoot(char drive);
// True when the drive's folder is the folder of the path's drive or the folder
// the path names: two letters can be mapped onto one folder.
bool SameFolderAs(char drive, const Text& path);
