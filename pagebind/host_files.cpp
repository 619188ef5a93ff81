/*
 * Reads whole files into memory, and replaces, compares or deletes files by path. In
 * ReplaceHostFile the first error is kept: it stops the steps that follow, and the working file is
 * removed without changing the number returned.
 */
#include "pagebind/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

HostReadStatus ReadHostFile(const std::string& path, std::string& bytes, int* errorNumber) {
  bytes.clear();
  *errorNumber = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *errorNumber = errno;
    return kHostCannotOpen;
  }
  struct stat st;
  // On Linux fopen can open a directory for reading and only the read fails, so the check is made
  // here.
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    *errorNumber = EISDIR;
    return kHostCannotOpen;
  }
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  bool failed = std::ferror(f) != 0;
  if (failed) *errorNumber = errno != 0 ? errno : EIO;
  std::fclose(f);
  return failed ? kHostReadError : kHostReadOk;
}

int ReplaceHostFile(const std::string& path, const std::string& bytes) {
  // The new file gets the old one's permissions, or those a newly created file gets.
  mode_t mode;
  struct stat old;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives mode
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // Staying in the target's folder matters because rename cannot move a file to another file
  // system.
  std::string working = path + ".XXXXXX";
  std::vector<char> name(working.begin(), working.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return errno;
  int error = 0;
  size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) error = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // mkstemp creates the file for its owner alone, so the mode is set before the rename makes it
  // visible under path.
  if (error == 0 && fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(name.data(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(name.data());
  return error;
}

bool IsSameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int DeleteHostFile(const std::string& path) { return std::remove(path.c_str()) == 0 ? 0 : errno; }
