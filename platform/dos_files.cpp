#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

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
// give the file the time of the close.
std::unordered_map<std::string, int> gOpenCount;
std::unordered_map<std::string, time_t> gPendingTime;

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
  f.buffer = new char[kBufferSize];
  setvbuf(fp, f.buffer, _IOFBF, kBufferSize);
  f.fp = fp;
  f.hostPath = host;
  ++gOpenCount[host];
  return 0;
}

// A host entry that DOS would see as a file: regular (through links).
bool IsHostFile(const std::string& host, struct stat* st) {
  return stat(host.c_str(), st) == 0 && S_ISREG(st->st_mode);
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

void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int DosOpen(const std::string& path, DosOpenMode mode, DosFile& f) {
  f = DosFile();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  int flags = mode == kDosRead ? O_RDONLY : mode == kDosWrite ? O_WRONLY : O_RDWR;
  // O_NONBLOCK: a fifo under a DOS name must not hang the program; it is refused below.
  int fd = open(r.host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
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
  return Attach(fd, mode == kDosRead ? "rb" : mode == kDosWrite ? "wb" : "r+b", r.host, f);
}

int DosCreate(const std::string& path, DosFile& f) {
  CrashPoint();
  f = DosFile();
  DosResolved r;
  if (int rc = ResolveDosPath(path, r)) return rc;
  if (r.name.empty()) return 5;
  struct stat st;
  if (stat(r.host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return 5;
  } else if (!IsCreatableName(r.dosName)) {
    return 3;
  }
  int fd = open(r.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    int err = errno;
    return err == ENOENT ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  ForgetDirNames(r.parent);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 5;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Attach(fd, "w+b", r.host, f);
}

int DosClose(DosFile& f) {
  if (!f.fp) return 0;
  if (f.lastWasWrite) CrashPoint();  // the close writes the buffer out
  int rc = 0;
  if (std::fclose(f.fp) != 0) rc = DosErrorOf(errno, IoDirection::kWrite);
  f.fp = nullptr;
  delete[] f.buffer;
  f.buffer = nullptr;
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
  if (fsync(fileno(f.fp)) != 0 && errno != EINVAL) {
    int err = DosErrorOf(errno, IoDirection::kWrite);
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
  map = DosFileMap();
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
  if (lstat(to.host.c_str(), &target) == 0) return 5;  // DOS never renames over a name
  if (!IsCreatableName(to.dosName)) return 3;
  if (stat(to.parent.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return 3;
  int rc = renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) rc = rename(from.host.c_str(), to.host.c_str());
  if (rc != 0) return DosErrorOf(errno, IoDirection::kWrite);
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
  struct stat st;
  if (!IsHostFile(from.host, &st)) return MissingOrAccess(from);
  if (stat(to.host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return 5;
  } else if (!IsCreatableName(to.dosName)) {
    return 3;
  }
  int fd = open(from.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  if (rename(from.host.c_str(), to.host.c_str()) != 0) {
    int err = errno;
    return err == ENOENT ? 3 : DosErrorOf(err, IoDirection::kWrite);
  }
  SyncDirectory(to.parent);
  if (from.parent != to.parent) SyncDirectory(from.parent);
  ForgetDirNames(from.parent);
  ForgetDirNames(to.parent);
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
