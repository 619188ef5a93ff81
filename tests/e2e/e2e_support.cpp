#include "e2e_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string RightTrimmed(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string TavroRun::Row(size_t dump, int y) const {
  if (dump >= screens.size() || y < 1 || y > static_cast<int>(screens[dump].size())) return {};
  return screens[dump][y - 1];
}

const std::vector<std::string>& TavroRun::Last() const {
  static const std::vector<std::string> none;
  return screens.empty() ? none : screens.back();
}

bool TavroRun::ScreenHas(size_t dump, const std::string& text) const {
  if (dump >= screens.size()) return false;
  for (const std::string& row : screens[dump])
    if (row.find(text) != std::string::npos) return true;
  return false;
}

void E2eTest::SetUp() {
  // An 8.3 name: the program's folder then has a DOS name of its own, not an alias
  // whose number could shift while other runs create folders beside it.
  char tmpl[] = "/tmp/tvXXXXXX";
  char* d = mkdtemp(tmpl);
  ASSERT_NE(d, nullptr);
  dir = d;
  prog = dir + "/prog";
  work = dir + "/work";
  fs::create_directories(prog);
  fs::create_directories(work);
  std::error_code ec;
  fs::create_hard_link(TAVRO_EXE, prog + "/tavro", ec);
  if (ec) fs::copy_file(TAVRO_EXE, prog + "/tavro", ec);
  ASSERT_FALSE(ec) << ec.message();
}

void E2eTest::TearDown() {
  if (!HasFailure()) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  } else {
    std::fprintf(stderr, "run folder kept: %s\n", dir.c_str());
  }
}

TavroRun E2eTest::Run(const std::string& keys, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env) {
  TavroRun run;
  std::string keyFile = dir + "/keys.txt", screenFile = dir + "/screen.txt", outFile = dir + "/stdout.txt";
  WriteFile("keys.txt", keys);
  fs::remove(screenFile);

  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const char* drop : {"TAVRO", "QZ", "TAVRO_DRIVES", "TAVRO_HEAP", "TAVRO_FREE", "TAVRO_DISPLAY", "TMP"})
    vars.erase(drop);
  vars["TAVRO_KEYS"] = keyFile;
  vars["TAVRO_SCREEN"] = screenFile;
  for (auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> envStrings;
  for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string exe = prog + "/tavro";
  std::vector<std::string> argStrings{exe};
  for (const std::string& a : args) argStrings.push_back(a);
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start tavro: " << rc;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.stdoutText = ReadFile("stdout.txt");

  std::ifstream in(screenFile, std::ios::binary);
  std::vector<std::string> current;
  for (std::string line; std::getline(in, line);) {
    if (line == std::string(80, '=')) {
      run.screens.push_back(current);
      current.clear();
    } else {
      current.push_back(line);
    }
  }
  return run;
}

void E2eTest::WriteFile(const std::string& rel, const std::string& bytes) {
  fs::path p = fs::path(dir) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string E2eTest::ReadFile(const std::string& rel) const {
  std::ifstream in(fs::path(dir) / rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool E2eTest::Exists(const std::string& rel) const { return fs::exists(fs::path(dir) / rel); }

void E2eTest::CopyFromSource(const std::string& srcRel, const std::string& destRel) {
  fs::path from = fs::path(TAVRO_SOURCE_DIR) / srcRel, to = fs::path(dir) / destRel;
  fs::create_directories(to.parent_path());
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
