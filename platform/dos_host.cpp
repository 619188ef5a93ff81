#include "platform/dos_host.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>

#include "platform/dos_drives.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string HostParent(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return hostPath.substr(0, slash);
}

int ResolveDosPath(const std::string& path, DosResolved& r) {
  r = DosResolved();
  r.full = FullPath(path);
  r.drive = r.full[0];
  std::string root = DriveHostDir(r.drive);
  if (root.empty()) return 15;
  std::vector<std::string> parts = SplitDosPath(r.full);
  std::string host = root;
  int status = 0;
  // Once a directory turns out not to hold the next name, nothing below it exists
  // and the rest is only converted, not looked up.
  bool lookUp = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    // "NAME." is NAME on DOS (a dot is never a trail byte).
    std::string part = parts[i];
    size_t end = part.find_last_not_of('.');
    if (end != std::string::npos) part.resize(end + 1);
    std::string hostName;
    if (lookUp) {
      // The exact name met on the way here, when the folder could not be listed
      // then: a folder that may be passed through but not read.
      std::string remembered = RememberedHostName(host, part);
      struct stat st;
      if (!remembered.empty() && lstat(JoinHost(host, remembered).c_str(), &st) == 0) {
        hostName = remembered;
      } else if (std::shared_ptr<const DosDirNames> names = DirNamesOf(host)) {
        if (const DosNameEntry* e = FindDosName(*names, part)) {
          hostName = e->hostName;
        } else {
          hostName = NewHostName(*names, part);
          lookUp = false;
        }
      } else if (i == 0 && DriveReadiness(r.drive) != 0) {
        status = 152;
        lookUp = false;
      } else {
        // An unreadable directory may still be passed through: try the name as
        // written, then in lower case (the usual spelling of host folders).
        std::string asWritten = SjisToHostName(part);
        std::string lower = asWritten;
        for (char& c : lower)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        if (lstat(JoinHost(host, asWritten).c_str(), &st) != 0 && lstat(JoinHost(host, lower).c_str(), &st) == 0)
          hostName = lower;
      }
    }
    if (hostName.empty()) hostName = SjisToHostName(part);
    r.parent = host;
    r.name = hostName;
    r.dosName = part;
    host = JoinHost(host, hostName);
  }
  if (parts.empty() && DriveReadiness(r.drive) != 0) status = 152;
  r.host = host;
  return status;
}

int DosErrorOf(int err, IoDirection direction) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: case ENOMEM: return 4;
    case EACCES: case EPERM: case EISDIR: case EEXIST: case ENOTEMPTY: case EBUSY:
    case ETXTBSY: case EINVAL:
      return 5;
    case EXDEV: return 17;
    case EROFS: return 150;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EIO: return direction == IoDirection::kWrite ? 101 : 100;
    case ENXIO: case ENODEV: case ENOMEDIUM: return 152;
    default:
      if (direction == IoDirection::kRead) return 100;
      if (direction == IoDirection::kWrite) return 101;
      return 5;
  }
}

int NotFoundCode(const std::string& parentHost) {
  struct stat st;
  return (stat(parentHost.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 2 : 3;
}

uint8_t DosAttrOf(const struct stat& st, const std::string& hostName) {
  uint8_t attr = 0;
  // A read-only directory is left as a plain directory: DOS disks rarely had one,
  // and the file selector would no longer list it among the directories.
  if (S_ISDIR(st.st_mode)) {
    attr = kAttrDirectory;
  } else {
    attr = kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  }
  if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") attr |= kAttrHidden;
  return attr;
}

DosDateTime DosTimeOf(const struct timespec& t) {
  struct tm tm;
  time_t sec = t.tv_sec;
  DosDateTime d;
  if (!localtime_r(&sec, &tm)) return d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  return d;
}
