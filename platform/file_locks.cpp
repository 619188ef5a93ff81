#include "platform/file_locks.h"

#include "platform/dos_fault_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/dos_paths.h"

namespace {

const char kLockFileName[] = ".~tavro.lck";

// One open file description per lock file, process and mode: the locks of one
// process never conflict with each other through it (a process never takes one
// lock in two modes), and the kernel drops them all when the process ends.
// Shared locks are held through a description opened for reading only, so that
// a folder with a job in it can still be remounted read-only; each description
// is closed once it carries no lock, so that nothing of ours keeps a disk from
// being taken out between jobs.
struct LockFile {
  int fd = -1;
  int held = 0;   // locks of this process through it
};

struct HeldLock {
  DosLockMode mode = kLockShared;
  int count = 0;
  bool converted = false;   // taken exclusive, then shared (DosLockShare): on the writable description
};

std::map<std::pair<std::string, bool>, LockFile> gFiles;         // by host folder and writable
std::map<std::pair<std::string, int64_t>, HeldLock> gHeld;       // by folder and byte

struct LockPlace {
  std::string folder;   // host folder
  int64_t offset = 0;   // the lock's byte in the lock file
};

// The byte of a stem's lock: two bytes per stem, far beyond any length the
// (empty) file will have. Stems that meet in one hash share their locks, which
// only makes them stricter.
int64_t LockOffset(const std::string& stem, DosLockRole role) {
  uint64_t h = 1469598103934665603ull;   // FNV-1a
  for (unsigned char c : stem) h = (h ^ c) * 1099511628211ull;
  return static_cast<int64_t>((h >> 20) * 2 + static_cast<uint64_t>(role));
}

// The folder and byte of the lock of dosPath's stem; false when the path has no
// host place.
bool PlaceOf(const std::string& dosPath, DosLockRole role, LockPlace& place) {
  std::string host;
  if (!DosToHost(FullPath(dosPath), host)) return false;
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return false;
  place.folder = slash == 0 ? "/" : host.substr(0, slash);
  std::string name = host.substr(slash + 1);
  // Host names resolve case-insensitively: sample.dsn and SAMPLE.$$A are of one stem.
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  place.offset = LockOffset(stem, role);
  return true;
}

int DosErrorOf(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return 3;
    case EROFS: return 150;
    case EMFILE: case ENFILE: return 4;
    default: return 5;
  }
}

// The lock file of the folder, opened (and made, for writing) while it carries
// locks of this process. readOnly: the drive counts as write-protected (the
// fault switch says so), so nothing is made there.
int LockFileOf(const std::string& folder, bool writable, bool readOnly, LockFile*& out) {
  const std::string path = folder + "/" + kLockFileName;
  if (readOnly && writable) return DosErrorOf(EROFS);
  LockFile& lf = gFiles[{folder, writable}];
  if (lf.fd < 0) {
    // Never through a link, never a device or a pipe planted at the name.
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = writable ? open(path.c_str(), O_RDWR | O_CREAT | flags, 0666) : open(path.c_str(), O_RDONLY | flags);
    // A folder that holds no lock file yet gets one made for the shared lock too.
    if (fd < 0 && !writable && !readOnly && errno == ENOENT) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0666);
      if (fd >= 0) {
        close(fd);
        fd = open(path.c_str(), O_RDONLY | flags);
      }
    }
    if (fd < 0) return DosErrorOf(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return 5;
    }
    lf.fd = fd;
  }
  out = &lf;
  return 0;
}

void Forget(const std::string& folder, bool writable) {
  auto it = gFiles.find({folder, writable});
  if (it == gFiles.end() || it->second.held > 0) return;
  if (it->second.fd >= 0) close(it->second.fd);
  gFiles.erase(it);
}

int SetLock(int fd, int64_t offset, short type, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EINTR && wait) continue;
    if (errno == EAGAIN || errno == EACCES) return kDosLockBusy;
    return DosErrorOf(errno);
  }
}

}  // namespace

int DosLock(const std::string& dosPath, DosLockRole role, DosLockMode mode, bool wait) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return 15;
  auto key = std::make_pair(place.folder, place.offset);
  auto held = gHeld.find(key);
  if (held != gHeld.end()) {
    if (held->second.mode != mode) return 5;
    ++held->second.count;
    return 0;
  }
  const bool writable = mode == kLockExclusive;
  const std::string full = FullPath(dosPath);
  const bool readOnly = FaultSwitchOn() && !full.empty() && FaultWriteProtects(full[0]);
  LockFile* lf = nullptr;
  if (int err = LockFileOf(place.folder, writable, readOnly, lf)) {
    Forget(place.folder, writable);
    return err;
  }
  if (int err = SetLock(lf->fd, place.offset, writable ? F_WRLCK : F_RDLCK, wait)) {
    Forget(place.folder, writable);
    return err;
  }
  gHeld[key] = HeldLock{mode, 1};
  ++lf->held;
  return 0;
}

int DosLockShare(const std::string& dosPath, DosLockRole role) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return 15;
  auto held = gHeld.find(std::make_pair(place.folder, place.offset));
  if (held == gHeld.end() || held->second.count != 1) return 5;
  if (held->second.mode == kLockShared) return 0;
  // Through the same description it was taken by: the change is one step.
  if (int err = SetLock(gFiles[{place.folder, true}].fd, place.offset, F_RDLCK, false)) return err;
  held->second.mode = kLockShared;
  held->second.converted = true;
  return 0;
}

void DosUnlock(const std::string& dosPath, DosLockRole role) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return;
  auto held = gHeld.find(std::make_pair(place.folder, place.offset));
  if (held == gHeld.end() || --held->second.count > 0) return;
  const bool writable = held->second.mode == kLockExclusive || held->second.converted;
  gHeld.erase(held);
  LockFile& lf = gFiles[{place.folder, writable}];
  SetLock(lf.fd, place.offset, F_UNLCK, false);
  --lf.held;
  Forget(place.folder, writable);
}

bool DosLockHeld(const std::string& dosPath, DosLockRole role) {
  LockPlace place;
  return PlaceOf(dosPath, role, place) && gHeld.count(std::make_pair(place.folder, place.offset)) != 0;
}

void DosForgetParentLocks() {
  // Closing the inherited descriptors leaves the parent's descriptions, and so
  // its locks, as they are.
  for (auto& [key, lf] : gFiles)
    if (lf.fd >= 0) close(lf.fd);
  gFiles.clear();
  gHeld.clear();
}
