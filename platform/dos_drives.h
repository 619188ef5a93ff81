// The DOS drive table: drive letters mapped onto host directories.
//
// Inside tavro every path is a DOS path (drive letter, backslashes, upper case,
// 8.3 names, Shift-JIS). C: is the host root and D: the folder tavro was started
// in, unless the user maps them otherwise (TAVRO_DRIVES, DRIVEx= in the settings).
#pragma once
#include <cstdint>
#include <string>

// Builds the default table (C: = "/", D: = workingDir) and applies TAVRO_DRIVES
// ("A=/media/stick;B=/srv/b"). Current drive D:, every drive's current directory
// its root. Call once at start-up, before anything resolves a path.
void InitDrives(const std::string& workingDir);
// A user's mapping (settings file DRIVEx=): replaces the mapping of that letter.
// An empty hostDir removes the letter. A relative hostDir is taken from the
// working folder, a leading "~" from $HOME.
void SetDriveMapping(char letter, const std::string& hostDir);
// Host directory of a drive letter (absolute, no trailing "/" except for "/"),
// "" when the letter is not mapped.
std::string DriveHostDir(char letter);
char CurrentDrive();

// Highest mapped letter, A = 1.
int LastDrive();
// DriveStatus's answers by name; the numbers are DOS's. Greater is worse, so a
// test "at most write-protected" or "below not ready" reads as it did on DOS.
enum DriveStatusCode : int {
  kDrive0Ready = 0,
  kDrive224WriteProtected = 224,  // the nearest existing directory of the path is not writable
  kDrive254NotReady = 254,        // the mapped directory is missing
  kDrive255NotMapped = 255,       // the letter is not mapped
};
// The path is expanded with FullPath first.
int DriveStatus(const std::string& path);

// Free bytes and allocation unit of the file system the path lies on (-1 when the
// drive is not ready). Tests may fake the free space of a drive: TAVRO_FREE="D=15999;A=0"
// in the environment, or SetFreeSpaceOverride.
int64_t DriveFreeSpace(const std::string& path);
int64_t DriveClusterSize(const std::string& path);
void SetFreeSpaceOverride(char letter, int64_t bytes);  // bytes < 0 removes it
