#include "platform/own_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

// Where share/tavro lies relative to bin/, fixed when the build is configured.
#ifndef TAVRO_DATA_FROM_BIN
#define TAVRO_DATA_FROM_BIN "../share/tavro"
#endif

namespace {

bool IsAbsoluteValue(const char* v) { return v && v[0] == '/'; }

bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folded ("." and ".." resolved, doubled "/" merged), without a trailing "/".
std::string Tidy(const std::string& hostPath) {
  std::string dir = fs::path(hostPath).lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string ConfigFolderHost() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); IsAbsoluteValue(xdg))
    return Tidy(std::string(xdg) + "/tavro");
  std::string home;
  if (const char* h = std::getenv("HOME"); IsAbsoluteValue(h)) {
    home = h;
  } else if (const struct passwd* pw = getpwuid(getuid()); pw && IsAbsoluteValue(pw->pw_dir)) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return Tidy(home + "/.config/tavro");
}

std::string RuntimeFolderHost() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (!IsAbsoluteValue(run) || !IsFolder(run) || access(run, W_OK | X_OK) != 0) return {};
  return Tidy(run);
}

std::string InstalledDataHost(const std::string& programHostDir) {
  if (programHostDir.empty()) return {};
  std::string dir = Tidy(programHostDir + "/" TAVRO_DATA_FROM_BIN);
  return IsFolder(dir) ? dir : std::string();
}

bool MakeHostFolders(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return false;
  std::string target = Tidy(hostPath);
  // The missing folders from the top down; each gets mode 0700, as the settings
  // of one user are no one else's to read.
  std::vector<std::string> missing;
  for (std::string p = target; p.size() > 1 && !IsFolder(p); p = p.substr(0, std::max<size_t>(p.rfind('/'), 1)))
    missing.push_back(p);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsFolder(target);
}
