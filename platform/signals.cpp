#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

#include "platform/terminal_events.h"

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

volatile sig_atomic_t gRequests = 0;
volatile sig_atomic_t gRestoring = 0;
std::atomic<void (*)()> gRestore{nullptr};
std::atomic<unsigned> gResizes{0}, gContinues{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the counters are bumped inside signal handlers");

// Room for the fatal-signal handler when the stack itself has overflowed.
alignas(16) char gAltStack[64 * 1024];

void RunRestore() {
  if (gRestoring) return;
  gRestoring = 1;
  if (void (*restore)() = gRestore.load()) restore();
}

void OnTerminate(int) {
  if (gRequests) {  // asked twice: the orderly way is stuck somewhere
    RunRestore();
    _exit(0);
  }
  gRequests = 1;
}

// Pre: installed with SA_RESETHAND | SA_NODEFER, so raise() takes the default action.
void OnFatal(int sig) {
  RunRestore();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnResize(int) { gResizes.fetch_add(1); }
void OnContinue(int) {
  gContinues.fetch_add(1);
  gResizes.fetch_add(1);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  // No SA_RESTART: a request interrupts the key wait, which then looks at the flag.
  // Every signal whose default would end the program with the terminal in raw
  // mode is such a request; the keyboard sends none of them in raw mode.
  for (int sig : kTerminationSignals) {
    struct sigaction sa = {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    for (int other : kTerminationSignals) sigaddset(&sa.sa_mask, other);
    sigaction(sig, &sa, nullptr);
  }
  Install(SIGINT, SIG_IGN, 0);
  Install(SIGPIPE, SIG_IGN, 0);  // a closed printer pipe is an error code, not the end

  stack_t ss = {};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  sigaltstack(&ss, nullptr);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  }
}

bool TerminationRequested() { return gRequests != 0; }

void SetEmergencyRestore(void (*restore)()) {
  gRestore.store(restore);
  gRestoring = 0;
}

void WatchTerminalEvents(bool on) {
  Install(SIGWINCH, on ? OnResize : SIG_DFL, 0);
  Install(SIGCONT, on ? OnContinue : SIG_DFL, 0);
}

unsigned TerminalResizeCount() { return gResizes.load(); }
unsigned TerminalContinueCount() { return gContinues.load(); }
