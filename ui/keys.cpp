#include "ui/keys.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/menus.h"
#include "ui/screen.h"

const Text kEnterKeyText = Text("\0\x0D", 2);
const Text kEscKeyText = Text("\0\x1B", 2);
const Text kShiftEnterKeyText = Text("\x10\x0D", 2);
const Text kFunctionKeyText = Text("\0\x01", 2);
const Text kShiftFunctionKeyText = Text("\x10\x01", 2);

namespace {

void (*gHelpViewer)(int) = nullptr;
std::string gSavedKeys[32];

// A message box left standing by AskKey goes with the next key.
void ClosePrompt() { CloseAskKey(); }

bool IsSpecialScan(uint8_t s) { return s >= 0x36 && s <= 0x3F; }

// Milliseconds until the clock's next second, so the wait wakes to redraw it.
int MsToNextSecond() {
  TimeOfDay t = CurrentTime();
  return 1000 - t.hundredths * 10 + 5;
}

}  // namespace

void SetHelpViewer(void (*viewer)(int)) { gHelpViewer = viewer; }

uint8_t WaitKey() {
  uint8_t b;
  for (;;) {
    // A byte left over from a key read before (the letter of a function key that
    // answered a one-key question) is no key of its own.
    TakeKeyRest();
    b = PollKey();
    if (b == 0x1C) b = PollKey();
    if (b == 0x1A && IsSpecialScan(LastScanCode())) {
      ClosePrompt();
      if (!helpLocked && helpPage > 0 && gHelpViewer) {
        gHelpViewer(helpPage);
        b = 0;
      }
    }
    if (!clockOff) ShowClock();
    if (b != 0) break;
    WaitForKeyInput(clockOff ? -1 : MsToNextSecond());
  }
  ClosePrompt();
  return b;
}

uint8_t WaitKeyAt(int x, int y) {
  GotoXY(x, y);
  int shape = CursorShape();
  SetCursorShape(1);
  uint8_t key = WaitKey();
  TakeKeyRest();
  SetCursorShape(shape);
  return key;
}

bool EscPending() { return TakeEscKey(); }

int ReadKeyCode(int& code, Text& keyText, uint8_t& ch) {
  ch = WaitKey();
  uint8_t scan = LastScanCode(), shift = ShiftState();
  code = ch;
  if ((scan >= 0x36 && scan <= 0x3F) || (scan >= 0xB6 && scan <= 0xBF)) {
    code += 293;
    ch = 0;
  }
  bool ctrlScan = scan == 0x00 || scan == 0x0E || scan == 0x0F || scan == 0x1C || IsSpecialScan(scan);
  if (ctrlScan && (shift & 0x10)) code += 8192;
  if (shift & 0x01) code += 4096;
  keyText = KeyText(code);
  if (scan >= 0x62 && scan <= 0x6B) code = scan + 256;
  return code;
}

void SaveFunctionKeys() {
  for (int n = 1; n <= 31; ++n) gSavedKeys[n] = GetFunctionKey(n);
}

void RestoreFunctionKeys() {
  for (int n = 1; n <= 31; ++n) SetFunctionKey(n, gSavedKeys[n]);
}

void DefineProgramKeys() {
  for (int n = 1; n <= 10; ++n) {
    SetFunctionKey(n, Text("\x01", 1) + static_cast<char>('A' + n - 1));
    SetFunctionKey(n + 10, Text("\x01", 1) + static_cast<char>('K' + n - 1));
  }
  for (int n = 21; n <= 31; ++n) SetFunctionKey(n, Text("\x1C", 1) + static_cast<char>(0x11 + n - 21));
}
