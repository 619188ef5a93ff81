// PC-9801 key presses, as the key backends (terminal decoder, key script) produce
// them, before the keyboard turns them into buffer bytes.
#pragma once
#include <cstdint>
#include <string>

enum class PcKey : uint8_t {
  kNone, kChar,            // kChar: text holds the Shift-JIS bytes of one typed character
  kEsc, kBs, kTab, kReturn,
  kRollUp, kRollDown, kIns, kDel, kUp, kLeft, kRight, kDown, kHomeClr, kHelp,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
};

enum : uint8_t { kModShift = 0x01, kModCtrl = 0x10 };  // the shift-key byte's bits

struct KeyPress {
  PcKey key = PcKey::kNone;
  uint8_t mods = 0;     // kModShift / kModCtrl
  std::string text;     // kChar: one character (1 or 2 Shift-JIS bytes, a control byte for CTRL+letter)
  bool operator==(const KeyPress&) const = default;
};

inline KeyPress CharKey(std::string t, uint8_t mods = 0) { return {PcKey::kChar, mods, std::move(t)}; }
inline KeyPress SpecialKey(PcKey k, uint8_t mods = 0) { return {k, mods, {}}; }

// Scan codes of the PC-9801 keyboard that the program looks at.
uint8_t ScanCodeOf(PcKey k);
// A readable name, for logs and test failures ("F3", "S-ENTER", "'a'").
std::string KeyPressName(const KeyPress& k);
