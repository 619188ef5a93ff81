// Internals the files of the DOS layer share: resolving a DOS path onto the host,
// host errors as DOS error codes, host file facts as DOS attributes and times.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos_files.h"

// kDrive0Ready when the drive is mapped and its directory exists, kDrive255NotMapped
// when the letter is not mapped, kDrive254NotReady when the mapped directory is missing.
int DriveReadiness(char letter);
// The mapped directory with symbolic links resolved ("" when it cannot be), so that
// a host path reached through another route is still named on its drive.
std::string DriveCanonicalDir(char letter);

struct DosResolved {
  std::string full;     // FullPath of the DOS path
  char drive = 0;
  std::string host;     // host path: real names where the entries exist
  std::string parent;   // host directory holding the last component ("" for a drive root)
  std::string name;     // host name of the last component ("" for a drive root)
  std::string dosName;  // the last DOS component as written ("" for a drive root)
};
// 0; 15 when the drive is not mapped; 152 when its directory is missing (the
// fields are filled all the same).
int ResolveDosPath(const std::string& path, DosResolved& r);

std::string JoinHost(const std::string& dir, const std::string& name);
// The directory part of a host path ("/" for "/x", "/" for "/").
std::string HostParent(const std::string& hostPath);

enum class IoDirection { kOther, kRead, kWrite };
// A host errno as a DOS error code. ENOENT gives 2; where "path not found" must be
// told apart, use NotFoundCode.
int DosErrorOf(int err, IoDirection direction);
// What a missing entry is on DOS: 2 when its directory exists, else 3.
int NotFoundCode(const std::string& parentHost);

uint8_t DosAttrOf(const struct stat& st, const std::string& hostName);
DosDateTime DosTimeOf(const struct timespec& t);
