#include "platform/file_locks.h"

#include "platform/dos_fault_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/dos_drives.h"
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
std::map<std::pair<std::string, int64_t>, int> gSlots;           // the slot held, by folder and stem block

struct LockPlace {
  std::string folder;   // host folder
  int64_t offset = 0;   // the lock's byte in the lock file
};

// The bytes of a stem: a block of its own, far beyond any length the (empty)
// file will have, that holds its locks (at the role's number), the byte taken
// while a process chooses its slot, and the slots. Stems that meet in one hash
// share their locks, which only makes them stricter.
constexpr int64_t kStemBytes = 128, kPickByte = 7, kFirstSlot = 8;
static_assert(kFirstSlot + kDosLockSlots <= kStemBytes);

int64_t StemBase(const std::string& stem) {
  uint64_t h = 1469598103934665603ull;   // FNV-1a
  for (unsigned char c : stem) h = (h ^ c) * 1099511628211ull;
  return static_cast<int64_t>((h >> 24) * static_cast<uint64_t>(kStemBytes));
}

// The folder and byte `index` of the block of dosPath's stem; false when the
// path has no host place. Finding the host place looks at every folder on the
// way, and a reader asks for the same path at every turn of records: the places
// found are kept, by the path and the folder its drive is mapped to.
bool PlaceOf(const std::string& dosPath, int64_t index, LockPlace& place) {
  static std::map<std::string, LockPlace> known;
  const std::string full = FullPath(dosPath);
  const std::string key = full.empty() ? full : DriveHostDir(full[0]) + '\n' + full;
  auto it = known.find(key);
  if (it == known.end()) {
    std::string host;
    if (!DosToHost(full, host)) return false;
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return false;
    LockPlace found;
    found.folder = slash == 0 ? "/" : host.substr(0, slash);
    std::string name = host.substr(slash + 1);
    // Host names resolve case-insensitively: sample.dsn and SAMPLE.$$A are of one stem.
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    found.offset = StemBase(stem);
    if (known.size() >= 64) known.clear();
    it = known.emplace(key, found).first;
  }
  place.folder = it->second.folder;
  place.offset = it->second.offset + index;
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

namespace {

int TakeAt(const std::string& dosPath, const LockPlace& place, DosLockMode mode, bool wait) {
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

void ReleaseAt(const LockPlace& place) {
  auto held = gHeld.find(std::make_pair(place.folder, place.offset));
  if (held == gHeld.end() || --held->second.count > 0) return;
  const bool writable = held->second.mode == kLockExclusive || held->second.converted;
  gHeld.erase(held);
  LockFile& lf = gFiles[{place.folder, writable}];
  SetLock(lf.fd, place.offset, F_UNLCK, false);
  --lf.held;
  Forget(place.folder, writable);
}

// Whether a lock of another description lies on the byte so that one of the
// type could not be set there.
bool Conflicts(int fd, int64_t offset, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Looks at the folder's locks through a description of ours that is open, or
// through the file opened for reading for the moment; nothing to look at when
// there is no lock file.
template <typename Look>
void LookAtLocks(const std::string& folder, Look look) {
  for (bool writable : {false, true}) {
    auto it = gFiles.find({folder, writable});
    if (it != gFiles.end() && it->second.fd >= 0) {
      look(it->second.fd);
      return;
    }
  }
  const std::string path = folder + "/" + kLockFileName;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) look(fd);
  close(fd);
}

}  // namespace

int DosLock(const std::string& dosPath, DosLockRole role, DosLockMode mode, bool wait) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return 15;
  return TakeAt(dosPath, place, mode, wait);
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
  if (PlaceOf(dosPath, role, place)) ReleaseAt(place);
}

bool DosLockHeld(const std::string& dosPath, DosLockRole role, DosLockMode* mode) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return false;
  auto held = gHeld.find(std::make_pair(place.folder, place.offset));
  if (held == gHeld.end()) return false;
  if (mode) *mode = held->second.mode;
  return true;
}

bool DosLockTakenElsewhere(const std::string& dosPath, DosLockRole role, DosLockMode mode) {
  LockPlace place;
  if (!PlaceOf(dosPath, role, place)) return false;
  bool taken = false;
  const short type = mode == kLockExclusive ? F_WRLCK : F_RDLCK;
  LookAtLocks(place.folder, [&](int fd) { taken = Conflicts(fd, place.offset, type); });
  return taken;
}

int DosTakeSlot(const std::string& dosPath) {
  LockPlace block;
  if (!PlaceOf(dosPath, 0, block)) return 15;
  const auto key = std::make_pair(block.folder, block.offset);
  if (gSlots.count(key)) return 0;
  // One process at a time chooses: a slot that nobody holds is then taken by
  // this one alone, although slots are shared locks (held through a description
  // for reading, like every lock a job holds while it runs).
  LockPlace pick = block;
  pick.offset += kPickByte;
  if (int err = TakeAt(dosPath, pick, kLockExclusive, true)) return err;
  int err = kDosLockBusy;
  const int fd = gFiles[{block.folder, true}].fd;
  for (int k = 0; k < kDosLockSlots; ++k) {
    LockPlace slot = block;
    slot.offset += kFirstSlot + k;
    if (Conflicts(fd, slot.offset, F_WRLCK)) continue;
    err = TakeAt(dosPath, slot, kLockShared, false);
    if (err == 0) gSlots[key] = k;
    break;
  }
  ReleaseAt(pick);
  return err;
}

void DosGiveSlot(const std::string& dosPath) {
  LockPlace block;
  if (!PlaceOf(dosPath, 0, block)) return;
  auto it = gSlots.find(std::make_pair(block.folder, block.offset));
  if (it == gSlots.end()) return;
  LockPlace slot = block;
  slot.offset += kFirstSlot + it->second;
  gSlots.erase(it);
  ReleaseAt(slot);
}

int DosSlotsTakenElsewhere(const std::string& dosPath) {
  LockPlace block;
  if (!PlaceOf(dosPath, 0, block)) return 0;
  auto own = gSlots.find(std::make_pair(block.folder, block.offset));
  const int mine = own == gSlots.end() ? -1 : own->second;
  int count = 0;
  LookAtLocks(block.folder, [&](int fd) {
    for (int k = 0; k < kDosLockSlots; ++k)
      if (k != mine && Conflicts(fd, block.offset + kFirstSlot + k, F_WRLCK)) ++count;
  });
  return count;
}

void DosForgetParentLocks() {
  // Closing the inherited descriptors leaves the parent's descriptions, and so
  // its locks, as they are.
  for (auto& [key, lf] : gFiles)
    if (lf.fd >= 0) close(lf.fd);
  gFiles.clear();
  gHeld.clear();
  gSlots.clear();
}
