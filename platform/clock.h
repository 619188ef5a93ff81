// Time: the real clock with the terminal backend, a virtual clock when headless
// (it starts at 12:00:00 and advances only by waits), so scripted runs are fast and
// their screens repeatable.
#pragma once
#include <cstdint>

void UseVirtualClock(bool on);
bool VirtualClockActive();
// Milliseconds since start-up (real or virtual).
int64_t NowMs();
// Time of day.
struct TimeOfDay { int hour, minute, second, hundredths; };
TimeOfDay CurrentTime();
// Waits (real) or advances the virtual clock.
void SleepMs(int ms);
// Real time for what lives in the real world (a printer, a command), also when the
// program's clock is virtual: milliseconds of a monotonic clock, and a real wait.
int64_t RealMs();
void RealSleepMs(int ms);
// Buzzer for ms milliseconds (a terminal bell; headless: only the clock advances).
void BeepMs(int ms);
