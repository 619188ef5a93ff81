// A scratch working folder for the DOS layer tests: made fresh for each test and
// mapped as D: (C: stays the host root), removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/dos_drives.h"

// UTF-8 text for host names (u8 literals stay UTF-8 whatever the execution charset).
inline std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class DosScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dostest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
    InitDrives(dir_);
  }
  void TearDown() override {
    // Give write permission back so that everything can be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    }
    chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_, ec);
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
  }

  std::string Host(const std::string& rel) const { return rel.empty() ? dir_ : dir_ + "/" + rel; }
  void PutFile(const std::string& rel, const std::string& bytes = "x") const {
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }
  void PutDir(const std::string& rel) const { mkdir(Host(rel).c_str(), 0755); }
  std::string HostBytes(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool HostExists(const std::string& rel) const {
    struct stat st;
    return lstat(Host(rel).c_str(), &st) == 0;
  }
  // Moves the folder's time stamp into the past, so that its cached names count
  // as settled at once.
  void AgeDir(const std::string& rel) const {
    struct timespec times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimensat(AT_FDCWD, Host(rel).c_str(), times, 0);
  }

  // Runs body in a child process with a private mount namespace, after mount()
  // has set up what it needs; body reports through files. False when this
  // machine gives no mount rights.
  bool InMountNamespace(const std::function<bool()>& mountThem, const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          !mountThem()) {
        _exit(77);
      }
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 77);
  }

  std::string dir_;
};
