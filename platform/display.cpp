#include "platform/display.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/screen_dump.h"

namespace {

// Tests: with TAVRO_DUMP_BEEPS set, a headless run also dumps the screen (to
// TAVRO_SCREEN) at every beep. A message box beeps right after its message is
// up, so a key script sees the messages that stand for a second and go without
// waiting for a key.
class NullDisplay final : public Display {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void Present() override {}
  void Suspend() override {}
  void Resume() override {}
  void Beep() override {
    static const bool dump = [] {
      const char* v = std::getenv("TAVRO_DUMP_BEEPS");
      return v && *v;
    }();
    if (dump && !ScreenDumpPath().empty()) AppendScreenDump(ScreenDumpPath());
  }
  bool IsHeadless() const override { return true; }
};

std::unique_ptr<Display> gDisplay;
int64_t gLastPresent = -1000;
constexpr int kRefreshIntervalMs = 40;

}  // namespace

std::unique_ptr<Display> MakeNullDisplay() { return std::make_unique<NullDisplay>(); }

Display& CurrentDisplay() {
  if (!gDisplay) gDisplay = MakeNullDisplay();
  return *gDisplay;
}

void SetCurrentDisplay(std::unique_ptr<Display> d) { gDisplay = std::move(d); }

void RefreshScreen(bool force) {
  Display& d = CurrentDisplay();
  if (d.IsHeadless()) return;
  int64_t now = NowMs();
  if (!force && now - gLastPresent < kRefreshIntervalMs) return;
  gLastPresent = now;
  d.Present();
}
