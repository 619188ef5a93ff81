/*
 * Builds a ProgramRun, starts it with posix_spawnp and collects its end with waitpid. The two
 * builders fill in program and arguments; a caller may then set streams and the group before
 * StartProgram. The pid handed back goes to ReapProgram until that returns true, after which the
 * number is spent and the system may reuse it. The lookups at the end only test files and start
 * nothing.
 */
#include "platform/program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

// A stream of the child set up by the spawn's file actions.
void RouteStream(posix_spawn_file_actions_t& actions, int stream, int source) {
  // kStreamInherited matches neither branch: with no action added, the child keeps our stream.
  if (source == kStreamNull)
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
  else if (source >= 0)
    posix_spawn_file_actions_adddup2(&actions, source, stream);
}

}  // namespace

ProgramRun ConfiguredCommandLine(const std::string& commandLine) {
  ProgramRun run;
  run.program = "/bin/sh";
  run.argv = {"sh", "-c", commandLine};
  return run;
}

std::string UserShell() {
  const char* shell = std::getenv("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

ProgramRun ProgramWithArguments(const std::vector<std::string>& argv) {
  ProgramRun run;
  if (!argv.empty()) run.program = argv[0];
  run.argv = argv;
  return run;
}

int StartProgram(const ProgramRun& run, int& pid) {
  pid = -1;
  if (run.program.empty() || run.argv.empty()) return ENOENT;
  // The spawn call takes writable char pointers. They point into these strings, so copy must stay
  // unchanged until the call returns.
  std::vector<std::string> copy = run.argv;
  std::vector<char*> args;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  RouteStream(actions, 0, run.in);
  RouteStream(actions, 1, run.out);
  RouteStream(actions, 2, run.err);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&defaults, s);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (run.ownGroup) {
    // Group 0 means a group numbered like the child's own pid, so the caller can signal the whole
    // group through that pid.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  pid_t child = -1;
  int rc = posix_spawnp(&child, run.program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) pid = child;
  return rc;
}

bool ReapProgram(int pid, bool block, ProgramEnd& end) {
  if (pid <= 0) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // Only a WNOHANG wait gives 0: the child still runs, and `end` is left as it was.
  if (r == 0) return false;
  end = ProgramEnd{};
  if (r == pid) {
    end.known = true;
    end.signalled = WIFSIGNALED(status);
    // Exit 3 gives status 3 and Code() 3; death by SIGTERM (15) gives status 15 and Code() 143.
    end.status = end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  }
  return true;
}

bool IsExecutableFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

bool CommandProgramFound(const std::string& commandLine) {
  size_t start = commandLine.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  std::string word = commandLine.substr(start, commandLine.find_first_of(" \t", start) - start);
  if (word.find('/') != std::string::npos) return IsExecutableFile(word);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // `<=` lets an empty last entry count: for "/bin:" the second round starts at i = 5, the size,
  // and tests the current directory.
  for (size_t i = 0; i <= dirs.size();) {
    size_t colon = dirs.find(':', i);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(i, colon - i);
    if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + word)) return true;
    i = colon + 1;
  }
  return false;
}
