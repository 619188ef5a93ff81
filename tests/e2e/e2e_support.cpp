/*
 * Launches a program as a child process for a test and turns what it leaves behind into a
 * TavroRun. SetUp builds the folder that everything else works in, and TearDown removes it unless
 * the test failed. Run does a whole session in one call: it spawns, waits and collects. Start,
 * Type and Finish split the same path so that a test can act in between; they share a LiveTavro,
 * which holds the process id and the pipe's write end, and Finish must come last to reap the
 * child. Both ways build their variables with RunEnvironment and their screens with
 * ReadScreenDumps.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

std::string TavroProgram() {
  // A variable that is set but empty counts as unset.
  const char* other = std::getenv("TAVRO_E2E_PROGRAM");
  return other && *other ? other : TAVRO_EXE;
}

std::vector<std::string> RunEnvironment(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // Split at the first '=', so a value may hold more of them: "A=b=c" becomes A with "b=c". An
    // entry without '=' is skipped.
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Dropped before the run's own variables are laid over, so a setting in the developer's shell
  // cannot leak in while a test can still set any of these itself.
  for (const char* drop : {"TAVRO", "QZ", "TAVRO_DRIVES", "TAVRO_HEAP", "TAVRO_FREE", "TAVRO_DISPLAY", "TMP",
                           "TAVRO_KEYS", "TAVRO_CRASH_AT", "TAVRO_FAIL_AT", "TAVRO_DUMP_BEEPS", "XDG_CONFIG_HOME",
                           "XDG_RUNTIME_DIR"})
    vars.erase(drop);
  for (auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> out;
  for (auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

bool WaitsForKeys(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself contain ')', hence the search from the
  // end. The state letter follows one space later: in "12 (tavro) S 1" the last ')' is at 9 and
  // the 'S' at 11.
  size_t paren = text.rfind(')');
  if (paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] != 'S') return false;
  // Sleeping alone is not enough, since a process also sleeps in other waits; wchan gives the
  // kernel function it sleeps in.
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  wchan >> where;
  return where.find("poll") != std::string::npos || where.find("select") != std::string::npos ||
         where.find("pipe") != std::string::npos;
}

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
  // Static, because a reference is returned and must outlive the call. In the other case the
  // reference is valid only as long as this run's screens are.
  static const std::vector<std::string> none;
  return screens.empty() ? none : screens.back();
}

bool TavroRun::ScreenHas(size_t dump, const std::string& text) const {
  if (dump >= screens.size()) return false;
  // Each row is searched by itself, so a text that wraps onto the next row is not found.
  for (const std::string& row : screens[dump])
    if (row.find(text) != std::string::npos) return true;
  return false;
}

int TavroRun::ScreensWith(const std::string& text) const {
  int n = 0;
  for (size_t i = 0; i < screens.size(); ++i) n += ScreenHas(i, text) ? 1 : 0;
  return n;
}

void E2eTest::SetUp() {
  // An 8.3 name: the program's folder then has a DOS name of its own, not an alias
  // whose number could shift while other runs create folders beside it.
  std::string tmpl = runBase + "/tvXXXXXX";
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  char* d = mkdtemp(tmpl.data());
  ASSERT_NE(d, nullptr);
  dir = d;
  prog = dir + "/prog";
  work = dir + "/work";
  fs::create_directories(prog);
  fs::create_directories(work);
  std::error_code ec;
  // A hard link cannot cross file systems, as when runBase is on another one than the build; then
  // the program is copied. The copy sets ec anew, so the check below judges whichever attempt came
  // last.
  fs::create_hard_link(TavroProgram(), prog + "/tavro", ec);
  if (ec) fs::copy_file(TavroProgram(), prog + "/tavro", ec);
  ASSERT_FALSE(ec) << ec.message();
  // A settings file of its own makes prog/ a copy that keeps its files beside it,
  // as the build folder is; an empty one changes no setting.
  WriteFile("prog/TAVSET.INI", "");
}

std::vector<std::string> E2eTest::ArgumentWords(const std::vector<std::string>& args) const {
  // With a launcher its first word becomes the executable, and the program is merely one of its
  // arguments.
  std::vector<std::string> words = launcher;
  words.push_back(program.empty() ? prog + "/tavro" : program);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

std::map<std::string, std::string> E2eTest::WithScratchHome(const std::map<std::string, std::string>& env) const {
  std::map<std::string, std::string> vars = env;
  // emplace leaves an existing entry alone, so a HOME given by the test wins.
  vars.emplace("HOME", dir + "/userhome");
  return vars;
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
  std::string keyFile = dir + "/keys.txt", screenFile = dir + "/screen.txt", outFile = dir + "/stdout.txt",
              errFile = dir + "/stderr.txt";
  WriteFile("keys.txt", keys);
  // One test may call Run several times; without this, a run that dumps nothing would be credited
  // with the screens of the one before.
  fs::remove(screenFile);

  std::map<std::string, std::string> vars = WithScratchHome(env);
  vars.emplace("TAVRO_KEYS", keyFile);
  vars.emplace("TAVRO_SCREEN", screenFile);
  std::vector<std::string> envStrings = RunEnvironment(vars);
  std::vector<char*> envp;
  // These pointers lead into envStrings, which must stay unchanged until the spawn is done; the
  // same goes for argStrings below.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings = ArgumentWords(args);
  // posix_spawn does not search PATH, so a launcher's first word has to be a path.
  const std::string exe = argStrings[0];
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself. The run handed back then keeps its exit code of
  // -1.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start tavro: " << rc;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The shell's convention for a death by signal: SIGKILL, 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.stdoutText = ReadFile("stdout.txt");
  run.stderrText = ReadFile("stderr.txt");
  // Still shown, as before it was kept: a sanitizer's report must reach the log.
  if (!run.stderrText.empty()) std::fputs(run.stderrText.c_str(), stderr);

  run.screens = ReadScreenDumps(screenFile);
  return run;
}

std::vector<std::vector<std::string>> ReadScreenDumps(const std::string& hostPath) {
  std::vector<std::vector<std::string>> screens;
  std::ifstream in(hostPath, std::ios::binary);
  std::vector<std::string> current;
  for (std::string line; std::getline(in, line);) {
    // The line of 80 '=' ends a dump rather than starting one, so rows after the last such line
    // are not returned.
    if (line == std::string(80, '=')) {
      screens.push_back(current);
      current.clear();
    } else {
      current.push_back(line);
    }
  }
  return screens;
}


LiveTavro E2eTest::Start(const std::map<std::string, std::string>& env) {
  LiveTavro t;
  t.screenFile = dir + "/screen.txt";
  fs::remove(t.screenFile);
  std::map<std::string, std::string> vars = WithScratchHome(env);
  // Assigned, not emplaced as in Run: here these two values override the test's.
  vars["TAVRO_DISPLAY"] = "none";
  vars["TAVRO_SCREEN"] = t.screenFile;
  std::vector<std::string> envStrings = RunEnvironment(vars);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = ArgumentWords({});
  const std::string exe = argStrings[0];
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps the child from inheriting the write end. If it held a copy, closing ours
  // in Finish would never bring it an end of input. The dup2 onto descriptor 0 does not carry the
  // flag over.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return t;
  std::string outFile = dir + "/stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  // Standard error is not redirected here, so it goes where the test's own goes and Finish leaves
  // stderrText empty.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[0]);
  if (rc != 0) {
    close(pipeFds[1]);
    ADD_FAILURE() << "cannot start tavro: " << rc;
    return t;
  }
  t.pid = pid;
  t.keys = pipeFds[1];
  return t;
}

namespace {

// The bytes of one key at the start of s: an escape sequence whole, a UTF-8
// character whole, else one byte.
size_t KeyLength(const std::string& s, size_t i) {
  // Unsigned, since where char is signed a byte such as 0xE3 would be negative and fail the
  // comparisons below.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == 0x1B && i + 1 < s.size()) {
    if (s[i + 1] == 'O') return std::min<size_t>(3, s.size() - i);
    if (s[i + 1] == '[') {
      // The sequence runs to its first byte in 0x40 to 0x7E. For "\x1b[6~" j passes '6' and stops
      // at '~', giving 4; a sequence cut short gives what is left of the string.
      size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
      return std::min(j + 1, s.size()) - i;
    }
    return 2;  // Alt + a key
  }
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

}  // namespace

bool E2eTest::Type(LiveTavro& t, const std::string& terminalBytes) {
  if (t.pid < 0 || t.keys < 0) return false;
  // One key at a time, each once the program waits for it, as a person types:
  // a screen that drops what was typed ahead of it would drop the rest.
  for (size_t i = 0; i <= terminalBytes.size();) {
    // Not so on the only pass for "", which goes straight to the waiting.
    if (i < terminalBytes.size()) {
      size_t n = KeyLength(terminalBytes, i);
      if (write(t.keys, terminalBytes.data() + i, n) != static_cast<ssize_t>(n)) return false;
      i += n;
    }
    // Settled: the pipe empty and the program asleep in its wait several looks
    // in a row (a lone ESC is decoded after a short timeout of its own).
    int settled = 0;
    // The count starts over at each look that finds the program busy. A thousand looks of at most
    // 5 ms bound the wait to roughly five seconds per key.
    for (int k = 0; k < 1000 && settled < 5; ++k) {
      int unread = 0;
      ioctl(t.keys, FIONREAD, &unread);
      // Both conditions are needed: an empty pipe may mean the key is still being worked on, and a
      // sleeping program may not have woken for it yet.
      settled = unread == 0 && WaitsForKeys(t.pid) ? settled + 1 : 0;
      usleep(settled ? 2000 : 5000);
    }
    if (settled < 5) return false;
    // The loop condition admits i equal to the size, so without this it would go on waiting
    // forever after the last key.
    if (i >= terminalBytes.size()) break;
  }
  return true;
}

TavroRun E2eTest::Finish(LiveTavro& t, int signal) {
  TavroRun run;
  if (t.pid < 0) return run;
  // Sent before the pipe is closed, so that the signal does not come after the hang-up.
  if (signal) kill(t.pid, signal);
  if (t.keys >= 0) {
    close(t.keys);
    t.keys = -1;
  }
  int status = 0;
  waitpid(t.pid, &status, 0);
  // Marks the run as over: a second Finish returns at once, Type refuses, and no signal can reach
  // a process that was given the same id later.
  t.pid = -1;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.stdoutText = ReadFile("stdout.txt");
  run.screens = ReadScreenDumps(t.screenFile);
  return run;
}

void E2eTest::WriteFile(const std::string& rel, const std::string& bytes) {
  fs::path p = fs::path(dir) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string E2eTest::ReadFile(const std::string& rel) const {
  // A file that is missing reads as "", just like an empty one; Exists tells them apart.
  std::ifstream in(fs::path(dir) / rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool E2eTest::Exists(const std::string& rel) const { return fs::exists(fs::path(dir) / rel); }

void E2eTest::InstallSample() {
  // Line by line: data directory, target design, cushion length, work file (left blank), entry
  // background and separator.
  WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\SAMPLE.DSN\r\n5\r\n\r\n1\r\n,\r\n");
  for (const char* f : {"SAMPLE.DSN", "SAMPLE.ANS", "SAMPLE.PTR"})
    CopyFromSource(std::string("examples/data/") + f, std::string("work/") + f);
}

void E2eTest::CopyFromSource(const std::string& srcRel, const std::string& destRel) {
  fs::path from = fs::path(TAVRO_SOURCE_DIR) / srcRel, to = fs::path(dir) / destRel;
  fs::create_directories(to.parent_path());
  // This overload throws on an error, so a missing source file fails the test here instead of
  // later.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
