/*
 * Answers from the system clocks or from a millisecond counter that SleepMs advances, as one flag
 * decides. NowMs, CurrentTime and SleepMs obey the flag, and BeepMs follows it through SleepMs;
 * RealMs and RealSleepMs ignore it.
 */
#include "platform/clock.h"

// POSIX time, not <chrono>: <chrono> holds a literal that has no Shift-JIS form, and
// every narrow literal of the program is compiled to Shift-JIS.
#include <time.h>

#include <ctime>

#include "platform/display.h"

namespace {
bool gVirtual = false;
int64_t gVirtualMs = 0;
int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
const int64_t gStart = MonotonicMs();
constexpr int64_t kVirtualStartOfDay = 12LL * 3600 * 1000;  // 12:00:00
}  // namespace

void UseVirtualClock(bool on) { gVirtual = on; }
bool VirtualClockActive() { return gVirtual; }

int64_t NowMs() {
  if (gVirtual) return gVirtualMs;
  return MonotonicMs() - gStart;
}

TimeOfDay CurrentTime() {
  if (gVirtual) {
    // Wraps at midnight: after 43,200,000 virtual ms, noon plus twelve hours reads 00:00:00.
    int64_t ms = (kVirtualStartOfDay + gVirtualMs) % (24LL * 3600 * 1000);
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms / 10 % 100)};
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  if (gVirtual) {
    gVirtualMs += ms;
    return;
  }
  // Forced, so that the refresh interval cannot leave an older screen standing during the wait.
  RefreshScreen(true);
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the time left in ts, so the loop waits only for the remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int64_t RealMs() { return MonotonicMs(); }

void RealSleepMs(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void BeepMs(int ms) {
  CurrentDisplay().Beep();
  SleepMs(ms);
}
