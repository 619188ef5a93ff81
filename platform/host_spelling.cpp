/*
 * Gives a file the letter case asked for by resolving its DOS path, checking that nothing but case
 * differs and renaming it within its folder.
 */
#include "platform/host_spelling.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_host.h"
#include "platform/dos_names.h"

int KeepHostSpelling(const std::string& dosPath, const std::string& hostName) {
  DosResolved r;
  if (ResolveDosPath(dosPath, r) != 0 || r.name.empty() || r.name == hostName) return 0;
  if (r.name.size() != hostName.size() || strcasecmp(r.name.c_str(), hostName.c_str()) != 0) return 0;
  const std::string to = JoinHost(r.parent, hostName);
  struct stat st;
  // lstat also sees a dangling link; without this test rename would silently replace the other
  // entry.
  if (lstat(to.c_str(), &st) == 0) return 0;  // another entry has that name (a case-sensitive folder)
  if (std::rename(r.host.c_str(), to.c_str()) != 0) return DosErrorOf(errno, IoDirection::kWrite);
  ForgetDirNames(r.parent);
  return 0;
}
