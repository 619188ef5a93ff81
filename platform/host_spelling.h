// The spelling of a new file's host name. Inside the program every name is a DOS
// name and a new file gets it as written, in upper case; a batch command given a
// host path (out.csv, /srv/survey/Results.xlsx) leaves the file under the name it
// was given.
#pragma once
#include <string>

// Renames the file at the DOS path to hostName in the same host folder when its
// host name differs from hostName in letter case only and no other entry has
// hostName. 0, or the DOS error code of the rename.
int KeepHostSpelling(const std::string& dosPath, const std::string& hostName);
