/*
 * Starts a command cut off from the terminal and polls it until it ends or its time is up. A pid
 * that outlasts the wait is parked in gStillRunning, which the next call sweeps before starting
 * anything.
 */
#include "platform/quiet_command.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/program_run.h"

namespace {

// Commands that outlived their wait; reaped whenever another one is started.
std::vector<int> gStillRunning;

void ReapFinished() {
  gStillRunning.erase(std::remove_if(gStillRunning.begin(), gStillRunning.end(),
                                     [](int pid) {
                                       ProgramEnd end;
                                       return ReapProgram(pid, false, end);
                                     }),
                      gStillRunning.end());
}

}  // namespace

int RunQuietCommand(const std::string& commandLine, int waitMs) {
  ReapFinished();
  ProgramRun run = ConfiguredCommandLine(commandLine);
  run.in = run.out = run.err = kStreamNull;
  run.ownGroup = true;
  int pid = -1;
  if (StartProgram(run, pid) != 0) return -1;

  // A negative wait counts as 0; the child is still polled once before the deadline is tested.
  const int64_t deadline = RealMs() + std::max(waitMs, 0);
  for (;;) {
    ProgramEnd end;
    if (ReapProgram(pid, false, end)) return end.known ? end.Code() : -1;
    if (RealMs() >= deadline) {
      // Keeping the pid lets a later call reap the child, which would otherwise stay a zombie.
      gStillRunning.push_back(pid);
      return -2;
    }
    RealSleepMs(2);
  }
}
