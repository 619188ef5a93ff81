#include "platform/dos_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/sjis.h"

namespace {

// "." and ".." folded as they come; ".." at the root stays at the root.
void PushComponent(std::vector<std::string>& parts, const std::string& part) {
  if (part.empty() || part == ".") return;
  if (part == "..") {
    if (!parts.empty()) parts.pop_back();
    return;
  }
  parts.push_back(part);
}

// A host path made absolute (against the current directory) and folded like a
// drive path, without trailing "/".
std::string TidyHostPath(const std::string& hostPath) {
  std::string path = hostPath;
  if (path.empty() || path[0] != '/') {
    std::vector<char> buf(PATH_MAX + 1);
    std::string cwd = getcwd(buf.data(), buf.size()) ? buf.data() : "/";
    path = cwd + "/" + path;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    PushComponent(parts, path.substr(i, j - i));
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Length of dir when it is a whole-component prefix of path, else -1.
int PrefixLength(const std::string& dir, const std::string& path) {
  if (dir.empty()) return -1;
  if (dir == "/") return 0;
  if (path.compare(0, dir.size(), dir) != 0) return -1;
  if (path.size() != dir.size() && path[dir.size()] != '/') return -1;
  return static_cast<int>(dir.size());
}

// The DOS form of a host name that is not (yet) in its directory.
std::string DosFormOfMissing(const std::string& hostName) {
  std::string sjisName;
  HostNameToSjis(hostName, sjisName);
  std::string out = UpperSjis(sjisName);
  // A "\" inside a host name would split the DOS path.
  for (size_t i = 0; i < out.size();) {
    bool lead = sjis::IsLead(static_cast<uint8_t>(out[i])) && i + 1 < out.size();
    if (!lead && out[i] == '\\') out[i] = '_';
    i += lead ? 2 : 1;
  }
  return out;
}

std::string ExecutablePath() {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) {
    std::string path(buf.data(), static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
      path.resize(path.size() - deleted.size());
    }
    return path;
  }
  // No /proc: the name the program was started by.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string argv0;
  std::getline(cmdline, argv0, '\0');
  return argv0.empty() ? std::string("tavro") : TidyHostPath(argv0);
}

std::string WithSeparator(const std::string& dir) {
  return EndsWithSeparator(dir) ? dir : dir + "\\";
}

}  // namespace

std::string FullPath(const std::string& path) {
  char drive = CurrentDrive();
  size_t i = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    drive = static_cast<char>(path[0] & ~0x20);
    i = 2;
  }
  // The current directory of every drive is its root, so relative and absolute
  // paths start at the same place.
  std::vector<std::string> parts;
  std::string cur;
  bool trailing = false;
  while (i < path.size()) {
    uint8_t b = static_cast<uint8_t>(path[i]);
    if (sjis::IsLead(b) && i + 1 < path.size()) {
      cur.append(path, i, 2);  // a trail byte may look like "\" or a letter
      i += 2;
      trailing = false;
      continue;
    }
    ++i;
    if (b == '\\' || b == '/') {
      PushComponent(parts, cur);
      cur.clear();
      trailing = true;
      continue;
    }
    cur += static_cast<char>((b >= 'a' && b <= 'z') ? b - 0x20 : b);
    trailing = false;
  }
  PushComponent(parts, cur);
  std::string out{drive, ':', '\\'};
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '\\';
    out += parts[k];
  }
  if (trailing && !parts.empty()) out += '\\';
  return out;
}

char DriveOf(const std::string& path) { return FullPath(path)[0]; }

bool DosToHost(const std::string& dosPath, std::string& hostPath) {
  DosResolved r;
  if (ResolveDosPath(dosPath, r) == 15) return false;
  hostPath = r.host;
  return true;
}

std::string HostToDos(const std::string& hostPath) {
  std::string path = TidyHostPath(hostPath);
  // The longest mapped prefix names the drive; among drives mapped onto the same
  // directory the current drive wins, then the first letter.
  char best = 0;
  int bestLength = -1;
  std::string bestDir;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string dirs[2] = {DriveHostDir(letter), std::string()};
    if (dirs[0].empty()) continue;
    dirs[1] = DriveCanonicalDir(letter);
    for (const std::string& dir : dirs) {
      int length = PrefixLength(dir, path);
      if (length < 0) continue;
      bool better = length > bestLength ||
                    (length == bestLength && letter == CurrentDrive() && best != CurrentDrive());
      if (better) {
        best = letter;
        bestLength = length;
        bestDir = dir;
      }
    }
  }
  if (!best) return std::string();
  std::string out{best, ':', '\\'};
  std::string dir = bestDir;
  size_t i = static_cast<size_t>(bestLength);
  bool first = true;
  while (i < path.size()) {
    if (path[i] == '/') ++i;
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string hostName = path.substr(i, j - i);
    i = j;
    if (hostName.empty()) continue;
    std::string dosName;
    if (std::shared_ptr<const DosDirNames> names = DirNamesOf(dir)) {
      auto it = names->byHost.find(hostName);
      if (it != names->byHost.end()) dosName = names->entries[it->second].dosName;
      if (dosName.empty()) dosName = DosFormOfMissing(hostName);
    } else {
      // A folder that cannot be listed: its entry is named as the host spells it,
      // and that spelling is kept for the way back.
      dosName = DosFormOfMissing(hostName);
      RememberHostName(dir, dosName, hostName);
    }
    if (!first) out += '\\';
    out += dosName;
    first = false;
    dir = JoinHost(dir, hostName);
  }
  return out;
}

bool FileExists(const std::string& name) {
  std::string full = FullPath(name);
  if (full.size() <= 3 || full.find_first_of("*?") != std::string::npos) return false;
  if (EndsWithSeparator(full)) return false;
  DosResolved r;
  if (ResolveDosPath(full, r) != 0) return false;
  struct stat st;
  // A link at a working name is no file of ours, whatever it leads to.
  if (IsWorkingDosName(r.dosName) && lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  return stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsLinkedFile(const std::string& name) {
  DosResolved r;
  if (ResolveDosPath(FullPath(name), r) != 0 || IsWorkingDosName(r.dosName)) return false;
  struct stat st;
  return lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(r.host.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool DirExists(const std::string& name) {
  std::string full = FullPath(name);
  if (full.size() == 3) return DriveReadiness(full[0]) == 0;
  if (full.find_first_of("*?") != std::string::npos) return false;
  DosResolved r;
  if (ResolveDosPath(full, r) != 0) return false;  // FullPath's trailing "\" changes nothing here
  struct stat st;
  return stat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DosPathFromEnv(const char* value) {
  if (!value || !*value) return std::string();
  std::string v = value;
  if (v[0] == '/') {
    std::string dos = HostToDos(v);
    return dos.empty() ? dos : FullPath(dos);
  }
  std::string sjisText;
  HostNameToSjis(v, sjisText);
  return FullPath(sjisText);
}

ProgramLocation LocateProgram() {
  ProgramLocation loc;
  std::string exe = ExecutablePath();
  std::string dir = HostParent(exe);
  std::string base = exe.substr(exe.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  std::string sjisBase;
  HostNameToSjis(base, sjisBase);
  loc.programName = UpperSjis(sjisBase);
  // The host binary has no extension; the program keeps its logical one.
  loc.extension = ".EXE";
  std::string dosDir = HostToDos(dir);
  loc.programDirectory = dosDir.empty() ? std::string() : FullPath(WithSeparator(dosDir));
  std::string home = DosPathFromEnv(getenv(loc.programName.c_str()));
  if (home.empty()) home = DosPathFromEnv(getenv("QZ"));
  loc.homeFromEnvironment = !home.empty();
  if (home.empty()) home = loc.programDirectory;
  loc.homeDir = home.empty() ? std::string() : FullPath(WithSeparator(home));
  return loc;
}
