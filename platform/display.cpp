#include "platform/display.h"

#include "platform/clock.h"

namespace {

class NullDisplay final : public Display {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void Present() override {}
  void Suspend() override {}
  void Resume() override {}
  void Beep() override {}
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
