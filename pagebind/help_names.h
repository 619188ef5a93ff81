// The names pagebind works with. They are host paths as typed in the shell; where the
// help name is made from the text name or gets its ".HLP", only the file name (the
// part after the last "/") is looked at, so that "./docs/a.txt" gives
// "./docs/a.HLP" and a dot in a folder name does not count. The letters are kept as
// typed; only the comparison with the temporary file's name ignores letter case.
#pragma once
#include <string>

// The rewrapped text goes into this file of the working folder.
extern const char* const kRewrapFileName;  // "HELPTEMP.$$$"

// The help name to use: an empty one becomes the text name up to the first "." of its
// file name; a file name without a "." gets ".HLP".
std::string CompleteHelpName(const std::string& textName, const std::string& helpName);

// True when the file name, its ASCII letters upper-cased, is "HELPTEMP.$$$": such a
// name would be overwritten by the rewrap.
bool IsRewrapFileName(const std::string& name);
