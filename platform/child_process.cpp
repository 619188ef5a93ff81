#include "platform/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/display.h"
#include "platform/keyboard.h"

extern char** environ;

namespace {

// ANSI colour numbers of the PC colours (bit 0 blue, bit 1 red, bit 2 green).
int AnsiOf(int pc) {
  static const int kAnsi[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  return kAnsi[pc & 7];
}

void WriteOut(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

// One key from the terminal in its normal mode (or from the key script).
void WaitOneKey() {
  if (KeyScriptActive() || !isatty(0)) {
    ReadRawKey();
    return;
  }
  termios saved, raw;
  if (tcgetattr(0, &saved) != 0) return;
  raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &raw);
  char c;
  while (read(0, &c, 1) < 0) {
  }
  tcsetattr(0, TCSANOW, &saved);
}

}  // namespace

int RunChild(const std::vector<std::string>& argv, const ChildScreen& screen, bool waitKey,
             const std::string& waitPrompt) {
  if (argv.empty()) return -1;
  Display& d = CurrentDisplay();
  d.Suspend();
  bool terminal = !d.IsHeadless() && isatty(1);
  if (terminal && screen.clear) {
    char seq[64];
    std::snprintf(seq, sizeof seq, "\x1B[0;%d;%dm\x1B[2J\x1B[2;1H", 30 + AnsiOf(screen.foreground),
                  40 + AnsiOf(screen.background));
    WriteOut(seq);
  }
  if (!screen.hint.empty()) WriteOut(screen.hint + "\n");

  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  // The child gets the signals' usual meaning back: Ctrl+C ends a command, not tavro.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  int result = -1;
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (waitKey) {
      WriteOut("\n" + waitPrompt);
      WaitOneKey();
    }
  }
  if (terminal) WriteOut("\x1B[0m");
  d.Resume();
  return result;
}
