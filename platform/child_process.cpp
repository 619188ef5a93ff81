#include "platform/child_process.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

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
  // Only an interrupted read is tried again, and not once the program is asked to
  // end: a terminal that is gone (EIO) or a closed input ends the wait, it never
  // turns into a loop at full speed.
  char c;
  while (read(0, &c, 1) < 0 && errno == EINTR && !TerminationRequested()) {
  }
  tcsetattr(0, TCSANOW, &saved);
}

}  // namespace

int RunChild(const ProgramRun& run, const ChildScreen& screen, bool waitKey, const std::string& waitPrompt) {
  if (run.argv.empty()) return -1;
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

  // In tavro's process group, on its terminal: Ctrl+C ends a command, not tavro.
  int pid = -1;
  int result = -1;
  if (StartProgram(run, pid) == 0) {
    ProgramEnd end;
    ReapProgram(pid, true, end);
    result = end.Code();
    if (waitKey) {
      WriteOut("\n" + waitPrompt);
      WaitOneKey();
    }
  }
  if (terminal) WriteOut("\x1B[0m");
  d.Resume();
  return result;
}
