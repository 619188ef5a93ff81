// Keys: the wait for one key byte (with the clock and the HELP key alive), key
// codes and key texts, the programmable-key definitions.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// Key codes beyond the character bytes.
enum KeyCode : int {
  kKeyRollUp = 310, kKeyRollDown = 311, kKeyIns = 312, kKeyDel = 313,
  kKeyUp = 314, kKeyLeft = 315, kKeyRight = 316, kKeyDown = 317,
  kKeyHomeClr = 318, kKeyHelp = 319, kKeyShiftHome = 4416,
  kKeyF1 = 354, kKeyF10 = 363,
  kKeyShift = 4096, kKeyCtrl = 8192,
};

// The key texts the menus and fields compare with.
inline Text KeyText(int code) { return Text{static_cast<char>(code / 256), static_cast<char>(code % 256)}; }
extern const Text kEnterKeyText;        // 0, 13
extern const Text kEscKeyText;          // 0, 27
extern const Text kShiftEnterKeyText;   // 16, 13
extern const Text kFunctionKeyText;     // 0, 1: any of F1..F10 (the letter follows)
extern const Text kShiftFunctionKeyText;  // 16, 1

// One key byte; a byte left over from a key read before (a function key's
// letter) is dropped first.
uint8_t WaitKey();
// One key byte read with the block cursor at (x, y), the cursor's shape put back
// after; the rest of the key (a function key's letter) is dropped, keys typed
// after it stay waiting.
uint8_t WaitKeyAt(int x, int y);
// A pending ESC stops a running job; it is taken out, any other key stays waiting
// for the screen after the job. The byte 27 that SHIFT+HOME/CLR's definition
// carries second is no ESC.
bool EscPending();
int ReadKeyCode(int& code, Text& keyText, uint8_t& ch);

void SaveFunctionKeys();
void RestoreFunctionKeys();
void DefineProgramKeys();

// The help viewer that the HELP key opens (installed by the application, so that
// this layer needs nothing of the help subsystem).
void SetHelpViewer(void (*viewer)(int page));
