// Terminal input bytes -> PC-9801 key presses.
//
// Mapping of a PC keyboard: F1..F10 (Shift too), Page Down = ROLL UP, Page Up =
// ROLL DOWN, Home = HOME/CLR, Shift+Home, End and F11 = HELP, Insert, Delete,
// arrows, Esc, Backspace, Tab, Enter; Shift+Enter where the terminal reports it
// (modifyOtherKeys, the kitty keyboard protocol, xterm's CSI 27;2;13~) and always
// Alt+Enter for SHIFT+RETURN; Ctrl+letter as control bytes. UTF-8 text becomes
// Shift-JIS characters; a character without a Shift-JIS form is reported as refused.
//
// The decoder reads from bytes handed to it, so its tests are tables of literal
// byte strings. A lone ESC is told from the start of a sequence by time: Feed
// keeps an incomplete sequence pending, and Timeout() flushes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/pc_keys.h"

struct DecodedInput {
  std::vector<KeyPress> keys;
  int refused = 0;         // characters typed that have no Shift-JIS form (beep)
  bool resized = false;    // not produced by the decoder; the terminal sets it
};

class KeyDecoder {
 public:
  // Decode as much of the bytes (appended to any pending ones) as forms whole keys.
  void Feed(const std::string& bytes, DecodedInput& out);
  // Nothing more arrived within the escape timeout: a pending ESC is a lone ESC,
  // a pending partial sequence is taken as ESC followed by its bytes as typed.
  void Timeout(DecodedInput& out);
  bool HasPending() const { return !pending_.empty(); }

 private:
  std::string pending_;
};
