// The keyboard: a buffer of bytes, each with the scan code and shift state of the
// key that produced it, filled from the key backend (terminal or key script), and
// the programmable-key table that decides which bytes a function or cursor key puts
// into the buffer.
#pragma once
#include <cstdint>
#include <string>
#include "platform/pc_keys.h"

// Programmable keys 1..31 (1-10 F1-F10, 11-20 SHIFT+F1-F10, 21 ROLL UP, 22 ROLL DOWN,
// 23 INS, 24 DEL, 25 up, 26 left, 27 right, 28 down, 29 HOME/CLR, 30 HELP,
// 31 SHIFT+HOME/CLR). A definition is up to 15 bytes (the 16-byte field, 0-padded).
void SetFunctionKey(int keyNumber, const std::string& definition);
std::string GetFunctionKey(int keyNumber);

// Non-blocking: one byte from the buffer, 0 when it is empty. Reads terminal input
// that has arrived, but never releases a key of a key script.
uint8_t PollKey();
// Blocks until the buffer holds a byte (releasing the next script key when the
// buffer is empty), then returns it.
uint8_t ReadRawKey();
// Blocks at most timeoutMs (forever when < 0) until the buffer holds a byte; true
// when it does. Presents the screen before blocking. Headless with a key script:
// releases the next script key at once; when the script is used up, the program
// ends through the installed exit handler with status 3.
bool WaitForKeyInput(int timeoutMs);
// Everything waiting in the buffer, in order, with what the terminal has sent and
// the program not yet read.
std::string TakePendingKeys();
// The rest of the key whose first byte was read last (a function key's letter,
// the second byte of a double-byte character); the keys after it stay waiting.
std::string TakeKeyRest();
// One whole key out of the buffer, "" when none waits.
std::string TakeOneKey();
// The checks of a running job, which stops on ESC: true when an ESC key waits; it
// is taken out, and every other key stays waiting, in order, for the screen after
// the job. Non-blocking: looks at the terminal, never releases a script key.
bool TakeEscKey();
// The same while a job waits for ESC alone (a printer that is not ready): blocks at
// most timeoutMs for a key. With a key script the next script key is released here
// even when keys typed before it still wait, so a script can give the wait up.
bool WaitForEscKey(int timeoutMs);
// The text waiting at the front of the buffer: bytes up to the first control byte
// (a control key, or the start of a redefined key's bytes), double-byte characters
// whole. The keys after it stay in the buffer.
std::string TakePendingText();
bool KeyWaiting();

// Scan code and shift state of the key whose byte was read last.
uint8_t LastScanCode();
uint8_t ShiftState();

// Put one key press into the buffer (the backends do this; tests too).
void PushKeyPress(const KeyPress& k);

// Key source set-up (platform start-up).
void UseTerminalKeys();
bool UseKeyScript(const std::string& scriptText, std::string* error);
bool KeyScriptActive();
// What ends the program when a key script runs out (app installs ScreenExit(…, 3)).
void SetScriptExhaustedHandler(void (*handler)());
// Pending hang-up or termination request (SIGHUP/SIGTERM/terminal gone): the key
// wait calls this handler, which ends the program in an orderly way.
void SetTerminationHandler(void (*handler)());
