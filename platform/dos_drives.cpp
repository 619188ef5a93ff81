/*
 * Keeps one table of 26 host directories, one for each drive letter, and answers from it whether a
 * drive is ready, writable and how much room it has. The table is built from the defaults and then
 * the environment, by InitDrives or on first use. Questions about a path go through ReadyDrive,
 * which expands the path and checks its drive, and then look at the nearest directory that exists,
 * so a file not yet made can be asked about. Readiness is read from the host on each call, not
 * cached.
 */
#include "platform/dos_drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos_fault_switch.h"
#include "platform/dos_host.h"
#include "platform/dos_paths.h"

namespace {

struct Drive {
  std::string hostDir;      // "" = not mapped
  int64_t freeOverride = -1;
};

struct DriveTable {
  Drive drives[26];
  std::string workingDir;
  bool initialised = false;
};

DriveTable gTable;

std::string CurrentHostDir() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size())) return buf.data();
  return "/";
}

// Absolute and tidy: relative paths are taken from base, "~" from $HOME, "." and
// ".." folded, no trailing "/" except for the root.
std::string NormaliseHostDir(const std::string& dir, const std::string& base) {
  std::string path = dir;
  // With HOME unset "~/x" becomes "/x", and a bare "~" becomes empty and so ends up as base.
  if (path == "~" || path.rfind("~/", 0) == 0) {
    const char* home = getenv("HOME");
    path = std::string(home ? home : "") + path.substr(1);
  }
  if (path.empty() || path[0] != '/') path = base + "/" + path;
  std::vector<std::string> parts;
  size_t i = 0;
  // The folding works on the text alone, so links are not followed. With base "/srv/a", "../b"
  // becomes "/srv/a/../b"; the ".." drops "a" and the result is "/srv/b". A ".." at the root has
  // nothing to drop and is ignored.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

int Index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 0x20);
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

void EnsureInitialised() {
  if (!gTable.initialised) InitDrives(CurrentHostDir());
}

// "A=value;B=value": calls f(letter, value) for each well-formed entry.
template <typename F>
void ForEachSetting(const char* text, F f) {
  if (!text) return;
  std::string s = text;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find(';', i);
    if (j == std::string::npos) j = s.size();
    std::string item = s.substr(i, j - i);
    size_t a = item.find_first_not_of(" \t");
    size_t eq = item.find('=');
    if (a != std::string::npos && eq != std::string::npos && eq > a) {
      std::string key = item.substr(a, eq - a);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
      std::string value = item.substr(eq + 1);
      size_t v0 = value.find_first_not_of(" \t");
      size_t v1 = value.find_last_not_of(" \t");
      value = (v0 == std::string::npos) ? std::string() : value.substr(v0, v1 - v0 + 1);
      // Only a single letter counts as a key: "C:=/x" is skipped. An empty value still goes
      // through, so "C=" in TAVRO_DRIVES unmaps C:.
      if (key.size() == 1 && Index(key[0]) >= 0) f(key[0], value);
    }
    i = j + 1;
  }
}

// The directory DriveStatus and the free space look at: the path itself when it
// is an existing directory, else its nearest existing parent, never above the
// drive's own directory.
std::string NearestExistingDir(const std::string& path) {
  DosResolved r;
  ResolveDosPath(path, r);
  // Callers have passed ReadyDrive first, so the letter is a mapped one and Index does not give -1
  // here.
  std::string root = gTable.drives[Index(r.drive)].hostDir;
  std::string dir = r.host;
  while (dir.size() > root.size()) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    dir = HostParent(dir);
  }
  return root;
}

// Fills in the letter even when it answers false, since DriveStatus needs it to ask which failure
// it was.
bool ReadyDrive(const std::string& path, char* letter) {
  std::string full = FullPath(path);
  *letter = full[0];
  return DriveReadiness(*letter) == 0;
}

}  // namespace

void InitDrives(const std::string& workingDir) {
  gTable = DriveTable();
  // Set before the settings are read: SetDriveMapping calls EnsureInitialised, which would
  // otherwise start InitDrives again without end.
  gTable.initialised = true;
  std::string cwd = CurrentHostDir();
  // Settled before TAVRO_DRIVES is applied, since relative mappings are taken from it.
  gTable.workingDir = NormaliseHostDir(workingDir.empty() ? cwd : workingDir, cwd);
  gTable.drives['C' - 'A'].hostDir = "/";
  gTable.drives['D' - 'A'].hostDir = gTable.workingDir;
  ForEachSetting(getenv("TAVRO_DRIVES"), [](char letter, const std::string& dir) {
    SetDriveMapping(letter, dir);
  });
  ForEachSetting(getenv("TAVRO_FREE"), [](char letter, const std::string& value) {
    char* end = nullptr;
    long long bytes = strtoll(value.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12k" is dropped whole. The test for
    // an empty value is needed because "" also leaves end at the terminator.
    if (!value.empty() && end && *end == '\0') SetFreeSpaceOverride(letter, bytes);
  });
}

void SetDriveMapping(char letter, const std::string& hostDir) {
  EnsureInitialised();
  int i = Index(letter);
  if (i < 0) return;
  gTable.drives[i].hostDir = hostDir.empty() ? std::string() : NormaliseHostDir(hostDir, gTable.workingDir);
}

std::string DriveHostDir(char letter) {
  EnsureInitialised();
  int i = Index(letter);
  return i < 0 ? std::string() : gTable.drives[i].hostDir;
}

// Every drive's current directory is its root, and D: stays the current drive: a
// name typed without a drive lands in the folder tavro was started in.
char CurrentDrive() { return 'D'; }

int LastDrive() {
  EnsureInitialised();
  // With only C: and D: mapped the search stops at i = 3 and gives 4; gaps below the highest
  // letter do not matter.
  for (int i = 25; i >= 0; --i) {
    if (!gTable.drives[i].hostDir.empty()) return i + 1;
  }
  return 0;
}

int DriveReadiness(char letter) {
  std::string dir = DriveHostDir(letter);
  if (dir.empty()) return kDrive255NotMapped;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDrive254NotReady;
  return kDrive0Ready;
}

std::string DriveCanonicalDir(char letter) {
  std::string dir = DriveHostDir(letter);
  if (dir.empty()) return std::string();
  // realpath follows links, unlike the folding in NormaliseHostDir, and allocates its result,
  // which must be freed here. It fails when the directory is missing, which gives the same "" as
  // an unmapped letter.
  char* real = realpath(dir.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  free(real);
  return out;
}

int DriveStatus(const std::string& path) {
  char letter;
  if (!ReadyDrive(path, &letter)) return DriveReadiness(letter);
  std::string dir = NearestExistingDir(path);
  // access() lets root write anywhere but on a read-only mount; statvfs tells that
  // case on its own as well.
  if (FaultWriteProtects(letter)) return kDrive224WriteProtected;
  if (access(dir.c_str(), W_OK) != 0) return kDrive224WriteProtected;
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return kDrive224WriteProtected;
  return kDrive0Ready;
}

int64_t DriveFreeSpace(const std::string& path) {
  char letter;
  if (!ReadyDrive(path, &letter)) return -1;
  int64_t fake = gTable.drives[Index(letter)].freeOverride;
  if (fake >= 0) return fake;
  struct statvfs vfs;
  if (statvfs(NearestExistingDir(path).c_str(), &vfs) != 0) return -1;
  // f_bavail counts blocks of f_frsize bytes open to ordinary users: 1000 blocks of 4096 give
  // 4096000. Both factors are widened first so that the product is made in 64 bits.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

int64_t DriveClusterSize(const std::string& path) {
  char letter;
  if (!ReadyDrive(path, &letter)) return -1;
  struct statvfs vfs;
  if (statvfs(NearestExistingDir(path).c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
}

void SetFreeSpaceOverride(char letter, int64_t bytes) {
  EnsureInitialised();
  int i = Index(letter);
  if (i < 0) return;
  gTable.drives[i].freeOverride = bytes < 0 ? -1 : bytes;
}
