#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/dos_fault_switch.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Crash tests: with TAVRO_CRASH_AT=n the program ends on the spot at the n-th
// change of a file or directory it asks for (the operations listed in the
// header), before that change is made, the way a kill -9 ends it: nothing
// buffered is written out and nothing is cleaned up.
void CrashPoint() {
  static const long at = [] {
    const char* v = std::getenv("TAVRO_CRASH_AT");
    return v ? std::atol(v) : 0L;
  }();
  static long changes = 0;
  if (at > 0 && ++changes == at) _exit(137);
}

// Host paths open through a DosFile, and the times set on them while open: the
// time is put back after each close, since the bytes written out at close would
// give the file the time of the close. Never destroyed: a file of another part of
// the program that is still open at exit closes after this file's statics are gone.
std::unordered_map<std::string, int>& gOpenCount = *new std::unordered_map<std::string, int>;
std::unordered_map<std::string, time_t>& gPendingTime = *new std::unordered_map<std::string, time_t>;

void Remember(DosFile& f, int err) {
  if (err && !f.lastError) f.lastError = err;
}

int Attach(int fd, const char* mode, const std::string& host, DosFile& f) {
  std::FILE* fp = fdopen(fd, mode);
  if (!fp) {
    int err = errno;
    close(fd);
    return DosErrorOf(err, IoDirection::kOther);
  }
  f.buffer = std::make_unique<char[]>(kBufferSize);
  setvbuf(fp, f.buffer.get(), _IOFBF, kBufferSize);
  f.fp = fp;
  f.hostPath = host;
  ++gOpenCount[host];
  return 0;
}

// What a DOS entry lookup says when the host path is not a usable file.
int MissingOrAccess(const DosResolved& r) {
  struct stat st;
  if (stat(r.host.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 5 : 2;
  if (lstat(r.host.c_str(), &st) == 0) return 2;  // broken link
  return errno == ENOENT ? NotFoundCode(r.parent) : DosErrorOf(errno, IoDirection::kOther);
}

// Switches a stream between reading and writing: stdio wants a seek in between.
inline void Turn(DosFile& f, bool toWrite) {
  if (f.lastWasWrite != toWrite) {
    fseeko(f.fp, 0, SEEK_CUR);
    f.lastWasWrite = toWrite;
  }
}

// Files this process made with DosCreate, by host path: only these (or files
// made by an earlier run, which are no links) take a live file's place, and each
// only while it is still the file that was made. Never destroyed, as above.
std::unordered_map<std::string, std::pair<dev_t, ino_t>>& gMade =
    *new std::unordered_map<std::string, std::pair<dev_t, ino_t>>;

bool IsMadeHere(const std::string& host, const struct stat& st) {
  auto it = gMade.find(host);
  return it == gMade.end() || (it->second.first == st.st_dev && it->second.second == st.st_ino);
}

// A hidden name of our own beside a host path, for a file being made: created
// exclusively, so nothing that is there already (a link above all) is reused.
int CreateFresh(const std::string& beside, std::string& fresh) {
  static unsigned counter = 0;
  std::string base = beside.substr(beside.find_last_of('/') + 1);
  if (base.size() > 96) base.resize(96);
  for (int tries = 0; tries < 100; ++tries) {
    fresh = JoinHost(HostParent(beside), "." + base + ".tv" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Where a file that replaces the host entry goes. A link of the user's own (the
// live NAME.ANS kept on another disk, say) is followed, so that it goes on
// pointing at the current data: to the file it leads to, or, when that file is
// missing, to its name in a folder that is there (a link into a folder that is
// not there, a disk not mounted, is refused as a path not found: 3). A link at a
// working name is replaced itself. 0, 3, or 5 for a link to something that is no
// file.
int PlaceOf(const std::string& host, const std::string& dosName, std::string& place) {
  place = host;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || IsWorkingDosName(dosName)) return 0;
  if (stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return 5;
    char* real = realpath(host.c_str(), nullptr);
    if (real) {
      place = real;
      free(real);
    }
    return 0;
  }
  std::vector<char> target(PATH_MAX + 1);
  ssize_t n = readlink(host.c_str(), target.data(), target.size() - 1);
  if (n <= 0) return 3;
  std::string to(target.data(), static_cast<size_t>(n));
  if (to[0] != '/') to = JoinHost(HostParent(host), to);
  if (stat(HostParent(to).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  place = to;
  return 0;
}

// 0 when what stands at the place may be replaced: nothing, a file that is not
// read-only, a link (at a working name, replaced itself). Else 5.
int ReplaceableAt(const std::string& place) {
  struct stat st;
  if (lstat(place.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) ? 0 : 5;
}

// A sync the file systems that cannot sync a directory answer with EINVAL.
int SyncFd(int fd, char drive) {
  if (int e = InjectedFault(FaultOp::kFsync, drive)) return e;
  if (fsync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

// The sync of a folder (after a rename) or of a finished file (never through a
// link). errno, 0 on success.
int SyncPath(const std::string& host, int flags, char drive) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return errno;
  int err = SyncFd(fd, drive);
  if (close(fd) != 0 && !err) err = errno;
  return err;
}
int SyncDirectory(const std::string& dir, char drive) { return SyncPath(dir, O_DIRECTORY, drive); }
int SyncFile(const std::string& host, char drive) { return SyncPath(host, O_NOFOLLOW, drive); }

// A synced copy of the file beside another one (a user's link that leads onto
// another file system, where no rename reaches). errno, 0 on success.
int CopyBeside(const std::string& from, const std::string& beside, std::string& copy, char drive) {
  int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return errno;
  int out = CreateFresh(beside, copy);
  if (out < 0) {
    int err = errno;
    close(in);
    return err;
  }
  int err = 0;
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && !err;) {
      ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno != EINTR) err = errno;
      if (w > 0) done += w;
    }
    if (err) break;
  }
  close(in);
  if (!err) err = SyncFd(out, drive);
  if (close(out) != 0 && !err) err = errno;
  if (err) unlink(copy.c_str());
  return err;
}

// A second name for the file at the place, so that it can be put back when the
// replacement cannot be made to last. "" where the file system has no links.
std::string KeepAside(const std::string& place) {
  std::string aside;
  int fd = CreateFresh(place, aside);
  if (fd < 0) return std::string();
  close(fd);
  unlink(aside.c_str());
  return link(place.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fp(other.fp), lastError(other.lastError), lastWasWrite(other.lastWasWrite),
      hostPath(std::move(other.hostPath)), buffer(std::move(other.buffer)), drive(other.drive) {
  other.fp = nullptr;
  other.lastWasWrite = false;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    DosClose(*this);
    fp = other.fp;
    lastError = other.lastError;
    lastWasWrite = other.lastWasWrite;
    hostPath = std::move(other.hostPath);
    buffer = std::move(other.buffer);
    drive = other.drive;
    other.fp = nullptr;
    other.lastWasWrite = false;
  }
  return *this;
}

DosFile::~DosFile() { DosClose(*this); }

DosFileMap::DosFileMap(DosFileMap&& other) noexcept : bytes(other.bytes), length(other.length) {
  other.bytes = nullptr;
  other.length = 0;
}

DosFileMap& DosFileMap::operator=(DosFileMap&& other) noexcept {
  if (this != &other) {
    DosUnmapFile(*this);
    bytes = other.bytes;
    length = other.length;
    other.bytes = nullptr;
    other.length = 0;
  }
  return *this;
}

DosFileMap::~DosFileMap() { DosUnmapFile(*this); }

int DosOpen(const std::string& path, DosOpenMode mode, DosFile& f) {
  f = DosFile();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  if (mode != kDosRead)
    if (int e = InjectedFault(FaultOp::kOpen, r.drive)) return DosErrorOf(e, IoDirection::kWrite);
  int flags = mode == kDosRead ? O_RDONLY : mode == kDosWrite ? O_WRONLY : O_RDWR;
  // A working file is opened only as itself: a link put in its place is no file
  // of ours.
  const bool ownName = IsWorkingDosName(r.dosName) || gMade.count(r.host);
  if (ownName) flags |= O_NOFOLLOW;
  // O_NONBLOCK: a fifo under a DOS name must not hang the program; it is refused below.
  int fd = open(r.host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP && ownName) return 2;
    return err == ENOENT ? NotFoundCode(r.parent) : DosErrorOf(err, IoDirection::kOther);
  }
  struct stat st;
  int refuse = 0;
  if (fstat(fd, &st) != 0) {
    refuse = DosErrorOf(errno, IoDirection::kRead);
  } else if (S_ISDIR(st.st_mode)) {
    refuse = 5;
  } else if (!S_ISREG(st.st_mode)) {
    refuse = 2;
  } else if (mode != kDosRead && !(st.st_mode & S_IWUSR)) {
    refuse = 5;
  }
  if (refuse) {
    close(fd);
    return refuse;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.drive = r.drive;
  return Attach(fd, mode == kDosRead ? "rb" : mode == kDosWrite ? "wb" : "r+b", r.host, f);
}

int DosCreate(const std::string& path, DosFile& f) {
  CrashPoint();
  f = DosFile();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  if (int e = InjectedFault(FaultOp::kOpen, r.drive)) return DosErrorOf(e, IoDirection::kWrite);
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0 && !IsCreatableName(r.dosName)) return 3;
  std::string place;
  if (int refuse = PlaceOf(r.host, r.dosName, place)) return refuse;
  if (int refuse = ReplaceableAt(place)) return refuse;
  // A file that is replaced hands its permissions on, as truncating it would have.
  const bool replacesFile = lstat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const mode_t mode = st.st_mode & 07777;
  std::string fresh;
  int fd = CreateFresh(place, fresh);
  if (fd < 0) {
    int err = errno;
    return err == ENOENT || err == ENOTDIR ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  if (replacesFile) fchmod(fd, mode);
  if (rename(fresh.c_str(), place.c_str()) != 0) {
    int err = errno;
    close(fd);
    unlink(fresh.c_str());
    return DosErrorOf(err, IoDirection::kWrite);
  }
  ForgetDirNames(r.parent);
  if (place != r.host) ForgetDirNames(HostParent(place));
  if (fstat(fd, &st) == 0) gMade[place] = {st.st_dev, st.st_ino};
  f.drive = r.drive;
  return Attach(fd, "w+b", r.host, f);
}

int DosClose(DosFile& f) {
  if (!f.fp) return 0;
  if (f.lastWasWrite) CrashPoint();  // the close writes the buffer out
  int rc = 0;
  if (std::fclose(f.fp) != 0) rc = DosErrorOf(errno, IoDirection::kWrite);
  f.fp = nullptr;
  f.buffer.reset();
  f.lastWasWrite = false;
  auto pending = gPendingTime.find(f.hostPath);
  if (pending != gPendingTime.end()) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {pending->second, 0}};
    utimensat(AT_FDCWD, f.hostPath.c_str(), times, 0);
  }
  auto open = gOpenCount.find(f.hostPath);
  if (open != gOpenCount.end() && --open->second <= 0) {
    gOpenCount.erase(open);
    if (pending != gPendingTime.end()) gPendingTime.erase(pending);
  }
  return rc;
}

int DosRead(DosFile& f, void* buf, size_t n, size_t* got) {
  if (got) *got = 0;
  if (!f.fp) return 6;
  Turn(f, false);
  errno = 0;
  size_t k = std::fread(buf, 1, n, f.fp);
  if (got) *got = k;
  if (k < n) {
    bool failed = std::ferror(f.fp);
    int err = failed ? DosErrorOf(errno ? errno : EIO, IoDirection::kRead) : 0;
    std::clearerr(f.fp);  // end of file is not sticky: the file may grow through another handle
    Remember(f, err);
    return err;
  }
  return 0;
}

int DosWrite(DosFile& f, const void* buf, size_t n) {
  CrashPoint();
  if (!f.fp) return 6;
  if (FaultSwitchOn()) {
    const bool grows = DosTell(f) + static_cast<int64_t>(n) > DosFileSize(f);
    if (int e = InjectedFault(FaultOp::kWrite, f.drive, grows)) {
      int err = DosErrorOf(e, IoDirection::kWrite);
      Remember(f, err);
      return err;
    }
  }
  Turn(f, true);
  errno = 0;
  size_t k = std::fwrite(buf, 1, n, f.fp);
  if (k < n) {
    int err = DosErrorOf(errno ? errno : EIO, IoDirection::kWrite);
    std::clearerr(f.fp);
    Remember(f, err);
    return err;
  }
  return 0;
}

int DosSeek(DosFile& f, int64_t offset) {
  if (!f.fp) return 6;
  if (offset < 0) {
    Remember(f, 25);
    return 25;
  }
  if (fseeko(f.fp, static_cast<off_t>(offset), SEEK_SET) != 0) {
    int err = DosErrorOf(errno, f.lastWasWrite ? IoDirection::kWrite : IoDirection::kRead);
    Remember(f, err);
    return err;
  }
  f.lastWasWrite = false;  // after a seek either direction may follow
  return 0;
}

int64_t DosTell(DosFile& f) {
  if (!f.fp) return -1;
  return static_cast<int64_t>(ftello(f.fp));
}

int DosFileIdentity(DosFile& f, uint64_t* identity) {
  if (!f.fp) return 6;
  struct stat st;
  if (fstat(fileno(f.fp), &st) != 0) return 5;
  *identity = static_cast<uint64_t>(st.st_ino) * 1000003u ^ static_cast<uint64_t>(st.st_dev);
  return 0;
}

void DosDropReadBuffer(DosFile& f) {
  // A buffer of bytes to be written holds this process's own bytes, no stale ones.
  if (!f.fp || f.lastWasWrite) return;
  // fflush of a stream last read discards its buffer and puts the descriptor
  // where the stream stands.
  std::fflush(f.fp);
}

int64_t DosFileSize(DosFile& f) {
  if (!f.fp) return -1;
  struct stat st;
  if (fstat(fileno(f.fp), &st) != 0) return -1;
  int64_t size = st.st_size;
  // Bytes still in the buffer end at the current position; no need to write them
  // out just to learn the size.
  if (f.lastWasWrite) {
    int64_t pos = ftello(f.fp);
    if (pos > size) size = pos;
  }
  return size;
}

int DosTruncate(DosFile& f) {
  CrashPoint();
  if (!f.fp) return 6;
  off_t pos = ftello(f.fp);
  if (pos < 0) return 100;
  // The flush also makes stdio forget where its buffer lies in the file, so the
  // seek below cannot be served from bytes that the cut has removed.
  if (std::fflush(f.fp) != 0) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  if (ftruncate(fileno(f.fp), pos) != 0) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  fseeko(f.fp, pos, SEEK_SET);
  f.lastWasWrite = false;
  return 0;
}

int DosFlushBuffers(DosFile& f) {
  CrashPoint();
  if (!f.fp) return 6;
  if (f.lastWasWrite && std::fflush(f.fp) != 0) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  return 0;
}

int DosFlush(DosFile& f) {
  CrashPoint();
  if (!f.fp) return 6;
  if (f.lastWasWrite && std::fflush(f.fp) != 0) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  if (int e = SyncFd(fileno(f.fp), f.drive)) {
    int err = DosErrorOf(e, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  return 0;
}

int DosGetByte(DosFile& f) {
  if (!f.fp) {
    Remember(f, 6);
    return -1;
  }
  if (f.lastWasWrite) Turn(f, false);
  int c = getc_unlocked(f.fp);
  if (c == EOF) {
    if (std::ferror(f.fp)) Remember(f, DosErrorOf(errno, IoDirection::kRead));
    std::clearerr(f.fp);
    return -1;
  }
  return c;
}

int DosReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  DosFile f;
  int err = DosOpen(path, kDosRead, f);
  if (err) return err;
  int64_t size = DosFileSize(f);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    err = DosRead(f, bytes.data(), bytes.size(), &got);
    bytes.resize(got);
  }
  int closeErr = DosClose(f);
  return err ? err : closeErr;
}

void DosKeepRunnable(const std::string& source, const std::string& copy) {
  DosResolved from, to;
  if (ResolveDosPath(source, from) == 15 || ResolveDosPath(copy, to) == 15) return;
  struct stat original, copied;
  if (stat(from.host.c_str(), &original) != 0 || stat(to.host.c_str(), &copied) != 0) return;
  mode_t wanted = (copied.st_mode & 07777) | (original.st_mode & 0111);
  if (wanted != (copied.st_mode & 07777)) chmod(to.host.c_str(), wanted);
}

int DosMapFile(DosFile& f, DosFileMap& map) {
  map = DosFileMap();
  if (!f.fp) return 6;
  if (f.lastWasWrite) CrashPoint();  // the buffer is written out first
  if (f.lastWasWrite && std::fflush(f.fp) != 0) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
    Remember(f, err);
    return err;
  }
  struct stat st;
  if (fstat(fileno(f.fp), &st) != 0) return DosErrorOf(errno, IoDirection::kRead);
  if (st.st_size <= 0) return 0;
  size_t length = static_cast<size_t>(st.st_size);
  if (static_cast<off_t>(length) != st.st_size) return 8;  // more than the address space holds
  void* p = mmap(nullptr, length, PROT_READ, MAP_SHARED, fileno(f.fp), 0);
  if (p == MAP_FAILED) return errno == ENOMEM ? 8 : DosErrorOf(errno, IoDirection::kRead);
  map.bytes = static_cast<const char*>(p);
  map.length = st.st_size;
  return 0;
}

void DosUnmapFile(DosFileMap& map) {
  if (map.bytes) munmap(const_cast<char*>(map.bytes), static_cast<size_t>(map.length));
  map.bytes = nullptr;
  map.length = 0;
}

int DosDeleteFile(const std::string& path) {
  CrashPoint();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0) return errno == ENOENT ? NotFoundCode(r.parent) : DosErrorOf(errno, IoDirection::kWrite);
  if (S_ISLNK(st.st_mode) && stat(r.host.c_str(), &st) != 0) return 2;  // a broken link is no file
  if (S_ISDIR(st.st_mode)) return 5;
  if (!S_ISREG(st.st_mode)) return 2;
  if (!(st.st_mode & S_IWUSR)) return 5;
  if (unlink(r.host.c_str()) != 0) return DosErrorOf(errno, IoDirection::kWrite);
  gMade.erase(r.host);
  ForgetDirNames(r.parent);
  return 0;
}

int DosRenameFile(const std::string& oldPath, const std::string& newPath) {
  CrashPoint();
  DosResolved from, to;
  if (int rc = ResolveDosPath(oldPath, from)) return rc;
  if (int rc = ResolveDosPath(newPath, to)) return rc;
  if (from.drive != to.drive) return 17;
  if (from.name.empty() || to.name.empty()) return 5;
  struct stat st;
  if (stat(from.host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    return MissingOrAccess(from);
  }
  // A directory is renamed where it is; only files move between directories.
  if (S_ISDIR(st.st_mode) && from.parent != to.parent) return 5;
  struct stat target;
  // DOS never renames over a name; a link at a working name is no file of ours
  // and goes.
  const bool plantedLink =
      lstat(to.host.c_str(), &target) == 0 && S_ISLNK(target.st_mode) && IsWorkingDosName(to.dosName);
  if (!plantedLink && lstat(to.host.c_str(), &target) == 0) return 5;
  if (!IsCreatableName(to.dosName)) return 3;
  if (stat(to.parent.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return 3;
  if (int e = InjectedFault(FaultOp::kRename, to.drive)) return DosErrorOf(e, IoDirection::kWrite);
  int rc = plantedLink ? rename(from.host.c_str(), to.host.c_str())
                       : renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && !plantedLink && (errno == EINVAL || errno == ENOSYS)) rc = rename(from.host.c_str(), to.host.c_str());
  if (rc != 0) return DosErrorOf(errno, IoDirection::kWrite);
  auto made = gMade.find(from.host);
  if (made != gMade.end()) {
    gMade[to.host] = made->second;
    gMade.erase(from.host);
  }
  ForgetDirNames(from.parent);
  ForgetDirNames(to.parent);
  return 0;
}

int DosReplaceFile(const std::string& newFile, const std::string& target) {
  CrashPoint();
  DosResolved from, to;
  if (int rc = ResolveDosPath(newFile, from)) return rc;
  if (int rc = ResolveDosPath(target, to)) return rc;
  if (from.drive != to.drive) return 17;
  if (from.name.empty() || to.name.empty()) return 5;
  if (int e = InjectedFault(FaultOp::kRename, to.drive)) return DosErrorOf(e, IoDirection::kWrite);
  // Only a regular file of our own making takes a live file's place: never a
  // link, nor a file put where the one we made was.
  struct stat st;
  if (lstat(from.host.c_str(), &st) != 0) return MissingOrAccess(from);
  if (!S_ISREG(st.st_mode) || !IsMadeHere(from.host, st)) return 5;
  struct stat there;
  if (lstat(to.host.c_str(), &there) != 0 && !IsCreatableName(to.dosName)) return 3;
  std::string place;
  if (int refuse = PlaceOf(to.host, to.dosName, place)) return refuse;
  if (int refuse = ReplaceableAt(place)) return refuse;
  const std::string placeDir = HostParent(place);

  // The new bytes are on the disk before the name changes hands.
  if (int err = SyncFile(from.host, from.drive)) return DosErrorOf(err, IoDirection::kWrite);
  // A user's link that leads onto another file system: the new file is copied
  // beside the file it points to, and that copy takes its place.
  std::string source = from.host, copy;
  struct stat dirSt;
  if (place != to.host && stat(placeDir.c_str(), &dirSt) == 0 && dirSt.st_dev != st.st_dev) {
    if (int err = CopyBeside(from.host, place, copy, to.drive)) return DosErrorOf(err, IoDirection::kWrite);
    source = copy;
  }
  struct stat old;
  const bool hadOld = lstat(place.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const std::string aside = hadOld ? KeepAside(place) : std::string();
  auto dropAside = [&] {
    if (!aside.empty()) unlink(aside.c_str());
  };
  if (rename(source.c_str(), place.c_str()) != 0) {
    int err = errno;
    dropAside();
    if (!copy.empty()) unlink(copy.c_str());
    return err == ENOENT ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  // The rename lasts only once the folders are synced; a sync that fails puts
  // the old file back and the new one under its working name again (where the
  // old file had no second name, nothing can be put back: the new file stays and
  // the failure is said all the same).
  int err = SyncDirectory(placeDir, to.drive);
  if (!err && HostParent(source) != placeDir) err = SyncDirectory(HostParent(source), from.drive);
  if (err) {
    if (!hadOld || !aside.empty()) {
      if (copy.empty()) rename(place.c_str(), source.c_str());
      if (!aside.empty()) rename(aside.c_str(), place.c_str());
      else if (!copy.empty()) unlink(place.c_str());
    }
    SyncDirectory(placeDir, to.drive);
    ForgetDirNames(from.parent);
    ForgetDirNames(to.parent);
    return DosErrorOf(err, IoDirection::kWrite);
  }
  dropAside();
  if (!copy.empty()) unlink(from.host.c_str());
  gMade.erase(from.host);
  gMade.erase(place);
  ForgetDirNames(from.parent);
  ForgetDirNames(to.parent);
  if (placeDir != to.parent) ForgetDirNames(placeDir);
  return 0;
}

int DosMakeDir(const std::string& path) {
  CrashPoint();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  struct stat st;
  if (lstat(r.host.c_str(), &st) == 0) return 5;
  if (!IsCreatableName(r.dosName)) return 3;
  if (mkdir(r.host.c_str(), 0777) != 0) {
    int err = errno;
    return err == ENOENT ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  ForgetDirNames(r.parent);
  return 0;
}

int DosRemoveDir(const std::string& path) {
  CrashPoint();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  if (rmdir(r.host.c_str()) != 0) {
    int err = errno;
    return err == ENOENT ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  ForgetDirNames(r.parent);
  ForgetDirNames(r.host);
  return 0;
}

int DosGetAttr(const std::string& path, uint8_t* attr) {
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    return MissingOrAccess(r);
  }
  *attr = DosAttrOf(st, r.name);
  return 0;
}

int DosSetAttr(const std::string& path, uint8_t attr) {
  CrashPoint();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (attr & (kAttrDirectory | kAttrVolume)) return 5;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    return MissingOrAccess(r);
  }
  // Hidden and system cannot be given on the host; directories keep their bits.
  if (S_ISDIR(st.st_mode)) return 0;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (attr & kAttrReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  if (wanted != mode && chmod(r.host.c_str(), wanted) != 0) return DosErrorOf(errno, IoDirection::kWrite);
  return 0;
}

int DosGetFileTime(const std::string& path, DosDateTime* t) {
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    return MissingOrAccess(r);
  }
  *t = DosTimeOf(st.st_mtim);
  return 0;
}

int DosSetFileTime(const std::string& path, const DosDateTime& t) {
  CrashPoint();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    return MissingOrAccess(r);
  }
  struct tm tm = {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  time_t when = mktime(&tm);
  if (when == static_cast<time_t>(-1)) return 5;
  struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (utimensat(AT_FDCWD, r.host.c_str(), times, 0) != 0) return DosErrorOf(errno, IoDirection::kWrite);
  if (gOpenCount.count(r.host)) gPendingTime[r.host] = when;
  return 0;
}
