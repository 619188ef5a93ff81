#include "platform/keyboard.h"

#include <cstdlib>
#include <deque>
#include <iterator>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_script.h"
#include "platform/screen_dump.h"
#include "platform/signals.h"
#include "platform/sjis.h"
#include "platform/terminal_input.h"

namespace {

// first: the byte begins a key press. The bytes after it up to the next first
// byte are the rest of that key (a function key's letter, a character's second
// byte), which belongs to nobody but the reader of the key.
struct BufferedByte {
  uint8_t byte, scan, shift;
  bool first;
};

std::deque<BufferedByte> gBuffer;
uint8_t gLastScan = 0, gLastShift = 0;

std::string gKeyDefs[32];  // 1..31

bool gScript = false;
bool gTerminal = false;   // the terminal is the key source (UseTerminalKeys)
std::vector<ScriptStep> gSteps;
size_t gNextStep = 0;

void (*gExhausted)() = nullptr;
void (*gTerminate)() = nullptr;

int64_t gLastPump = -1000;
constexpr int kPumpIntervalMs = 20;

void Push(uint8_t b, uint8_t scan, uint8_t shift, bool& first) {
  gBuffer.push_back({b, scan, shift, first});
  first = false;
}

int ProgrammableKeyNumber(const KeyPress& k) {
  bool shift = k.mods & kModShift;
  switch (k.key) {
    case PcKey::kRollUp: return 21;
    case PcKey::kRollDown: return 22;
    case PcKey::kIns: return 23;
    case PcKey::kDel: return 24;
    case PcKey::kUp: return 25;
    case PcKey::kLeft: return 26;
    case PcKey::kRight: return 27;
    case PcKey::kDown: return 28;
    case PcKey::kHomeClr: return shift ? 31 : 29;
    case PcKey::kHelp: return 30;
    default: break;
  }
  if (k.key >= PcKey::kF1 && k.key <= PcKey::kF10) {
    int n = static_cast<int>(k.key) - static_cast<int>(PcKey::kF1) + 1;
    return shift ? n + 10 : n;
  }
  return 0;
}

void Terminate() {
  if (gTerminate) gTerminate();
  std::_Exit(0);
}

void TakeDecoded(const DecodedInput& in) {
  for (int i = 0; i < in.refused; ++i) CurrentDisplay().Beep();
  // While the terminal is too small the screen is hidden behind a notice: a key
  // typed blind could answer a question nobody saw, so it is refused.
  if (!in.keys.empty() && CurrentDisplay().HidesScreen()) {
    CurrentDisplay().Beep();
    return;
  }
  for (const KeyPress& k : in.keys) PushKeyPress(k);
}

// Reads what the terminal has typed, waiting at most timeoutMs.
void PumpTerminal(int timeoutMs) {
  DecodedInput in;
  bool alive = TerminalReadKeys(timeoutMs, in);
  TakeDecoded(in);
  if (!alive && gBuffer.empty()) Terminate();
}

// A look at the terminal at most every kPumpIntervalMs, for the checks that run
// between the records of a job.
void PumpTerminalNow() {
  if (gScript) return;
  const int64_t now = NowMs();
  if (now - gLastPump < kPumpIntervalMs) return;
  gLastPump = now;
  PumpTerminal(0);
}

// Releases the next key of the script (dumps on the way); ends the program
// through the exhaustion handler when the script is used up.
void ReleaseScriptKey() {
  while (gNextStep < gSteps.size()) {
    const ScriptStep& s = gSteps[gNextStep++];
    if (s.dump) {
      AppendScreenDump(ScreenDumpPath());
      continue;
    }
    size_t before = gBuffer.size();
    PushKeyPress(s.key);
    if (gBuffer.size() > before) return;
  }
  if (gExhausted) gExhausted();
  std::_Exit(3);
}

// The first ESC key press among the waiting keys, taken out; the keys before and
// after it stay as they are. (The 0x1B that SHIFT+HOME/CLR's definition carries
// second begins no key.)
bool TakeFirstEscKey() {
  for (auto b = gBuffer.begin(); b != gBuffer.end(); ++b) {
    if (!b->first || b->byte != 0x1B) continue;
    auto end = std::next(b);
    while (end != gBuffer.end() && !end->first) ++end;
    gLastScan = b->scan;
    gLastShift = b->shift;
    gBuffer.erase(b, end);
    return true;
  }
  return false;
}

}  // namespace

void SetFunctionKey(int keyNumber, const std::string& definition) {
  if (keyNumber < 1 || keyNumber > 31) return;
  std::string d = definition;
  size_t zero = d.find('\0');
  if (zero != std::string::npos) d.resize(zero);
  if (d.size() > 15) d.resize(15);
  gKeyDefs[keyNumber] = d;
}

std::string GetFunctionKey(int keyNumber) {
  if (keyNumber < 1 || keyNumber > 31) return {};
  return gKeyDefs[keyNumber];
}

void PushKeyPress(const KeyPress& k) {
  uint8_t scan = ScanCodeOf(k.key);
  uint8_t shift = k.mods;
  bool first = true;
  switch (k.key) {
    case PcKey::kNone: return;
    case PcKey::kChar:
      for (unsigned char c : k.text) Push(c, scan, shift, first);
      return;
    case PcKey::kEsc: Push(0x1B, scan, shift, first); return;
    case PcKey::kBs: Push(0x08, scan, shift, first); return;
    case PcKey::kTab: Push(0x09, scan, shift, first); return;
    case PcKey::kReturn: Push(0x0D, scan, shift, first); return;
    default: break;
  }
  int n = ProgrammableKeyNumber(k);
  for (unsigned char c : GetFunctionKey(n)) Push(c, scan, shift, first);
}

uint8_t PollKey() {
  if (gBuffer.empty()) PumpTerminalNow();
  if (gBuffer.empty()) return 0;
  BufferedByte b = gBuffer.front();
  gBuffer.pop_front();
  gLastScan = b.scan;
  gLastShift = b.shift;
  return b.byte;
}

bool WaitForKeyInput(int timeoutMs) {
  if (!gBuffer.empty()) return true;
  if (TerminationRequested()) Terminate();
  if (gScript) {
    ReleaseScriptKey();
    return true;
  }
  RefreshScreen(true);
  PumpTerminal(timeoutMs);
  if (TerminationRequested()) Terminate();
  return !gBuffer.empty();
}

uint8_t ReadRawKey() {
  while (gBuffer.empty()) WaitForKeyInput(-1);
  return PollKey();
}

std::string TakePendingKeys() {
  // What the terminal has sent and the program not yet read is waiting too.
  if (gTerminal && !gScript) {
    DecodedInput in;
    TerminalReadKeys(0, in);
    TakeDecoded(in);
  }
  std::string out;
  while (!gBuffer.empty()) out += static_cast<char>(PollKey());
  return out;
}

std::string TakeKeyRest() {
  std::string out;
  while (!gBuffer.empty() && !gBuffer.front().first) out += static_cast<char>(PollKey());
  return out;
}

std::string TakeOneKey() {
  std::string out;
  if (!gBuffer.empty()) out += static_cast<char>(PollKey());
  return out + TakeKeyRest();
}

bool TakeEscKey() {
  PumpTerminalNow();
  return TakeFirstEscKey();
}

bool WaitForEscKey(int timeoutMs) {
  if (TakeFirstEscKey()) return true;
  if (TerminationRequested()) Terminate();
  if (gScript) {
    ReleaseScriptKey();
    return TakeFirstEscKey();
  }
  RefreshScreen(true);
  DecodedInput in;
  bool alive = TerminalReadKeys(timeoutMs, in);
  TakeDecoded(in);
  // Keys that wait cannot be acted on while only ESC counts: a terminal gone
  // ends the program here.
  if (!alive || TerminationRequested()) Terminate();
  return TakeFirstEscKey();
}

std::string TakePendingText() {
  std::string out;
  while (!gBuffer.empty() && gBuffer.front().byte >= 0x20) {
    uint8_t b = PollKey();
    out += static_cast<char>(b);
    if (sjis::IsLead(b) && !gBuffer.empty()) out += static_cast<char>(PollKey());
  }
  return out;
}

bool KeyWaiting() {
  if (gBuffer.empty() && !gScript) PumpTerminal(0);
  return !gBuffer.empty();
}

uint8_t LastScanCode() { return gLastScan; }
uint8_t ShiftState() { return gLastShift; }

void UseTerminalKeys() {
  gScript = false;
  gTerminal = true;
}

bool UseKeyScript(const std::string& scriptText, std::string* error) {
  if (!ParseKeyScript(scriptText, gSteps, error)) return false;
  gNextStep = 0;
  gScript = true;
  return true;
}

bool KeyScriptActive() { return gScript; }
void SetScriptExhaustedHandler(void (*handler)()) { gExhausted = handler; }
void SetTerminationHandler(void (*handler)()) { gTerminate = handler; }
