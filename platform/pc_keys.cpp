/*
 * Turns a key into a PC-9801 scan code, and a whole key press into a readable name. The two
 * conversions are independent and keep no state. Both list the special keys case by case but
 * compute F1 to F10 from their distance to kF1, so those ten enumerators must stay adjacent and in
 * order.
 */
#include "platform/pc_keys.h"

#include <cstdio>

#include "platform/sjis.h"

namespace {

// Scan code given to typed characters: a letter key's code, outside every set the
// program tests (ESC, BS, TAB, RETURN, ROLL UP..HELP, F1..F10).
constexpr uint8_t kCharacterScanCode = 0x30;

// Null for F1 to F10, which the caller names itself before asking here.
const char* SpecialName(PcKey k) {
  switch (k) {
    case PcKey::kNone: return "NONE";
    case PcKey::kChar: return "CHAR";
    case PcKey::kEsc: return "ESC";
    case PcKey::kBs: return "BS";
    case PcKey::kTab: return "TAB";
    case PcKey::kReturn: return "ENTER";
    case PcKey::kRollUp: return "ROLLUP";
    case PcKey::kRollDown: return "ROLLDOWN";
    case PcKey::kIns: return "INS";
    case PcKey::kDel: return "DEL";
    case PcKey::kUp: return "UP";
    case PcKey::kLeft: return "LEFT";
    case PcKey::kRight: return "RIGHT";
    case PcKey::kDown: return "DOWN";
    case PcKey::kHomeClr: return "HOME";
    case PcKey::kHelp: return "HELP";
    default: break;
  }
  return nullptr;
}

}  // namespace

uint8_t ScanCodeOf(PcKey k) {
  switch (k) {
    // ESC really has code 0, so a zero result does not mean "no key".
    case PcKey::kEsc: return 0x00;
    case PcKey::kBs: return 0x0E;
    case PcKey::kTab: return 0x0F;
    case PcKey::kReturn: return 0x1C;
    case PcKey::kRollUp: return 0x36;
    case PcKey::kRollDown: return 0x37;
    case PcKey::kIns: return 0x38;
    case PcKey::kDel: return 0x39;
    case PcKey::kUp: return 0x3A;
    case PcKey::kLeft: return 0x3B;
    case PcKey::kRight: return 0x3C;
    case PcKey::kDown: return 0x3D;
    case PcKey::kHomeClr: return 0x3E;
    case PcKey::kHelp: return 0x3F;
    default: break;
  }
  if (k >= PcKey::kF1 && k <= PcKey::kF10) {
    // F1 gives 0x62 and F10 gives 0x62 + 9 = 0x6B.
    return static_cast<uint8_t>(0x62 + (static_cast<int>(k) - static_cast<int>(PcKey::kF1)));
  }
  return kCharacterScanCode;
}

// The name is UTF-8, for logs and test messages: "F3", "S-ENTER", "C-A", "'a'", "'漢'".
std::string KeyPressName(const KeyPress& k) {
  std::string prefix;
  if (k.mods & kModShift) prefix += "S-";
  if (k.key == PcKey::kChar) {
    // The cast matters where char is signed: a byte such as 0xB1 would otherwise be negative and
    // pass as a control byte.
    if (k.text.size() == 1 && static_cast<uint8_t>(k.text[0]) < 0x20) {
      uint8_t b = static_cast<uint8_t>(k.text[0]);
      // Byte 3 gives 'A' + 2, so "C-C", whether or not kModCtrl is set; adding the prefix earlier
      // would double it.
      if (b >= 1 && b <= 26) return prefix + "C-" + static_cast<char>('A' + b - 1);
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", b);
      return prefix + (k.mods & kModCtrl ? "C-" : "") + hex;
    }
    if (k.mods & kModCtrl) prefix += "C-";
    return prefix + "'" + sjis::ToUtf8(k.text) + "'";
  }
  if (k.mods & kModCtrl) prefix += "C-";
  if (k.key >= PcKey::kF1 && k.key <= PcKey::kF10) {
    return prefix + "F" + std::to_string(static_cast<int>(k.key) - static_cast<int>(PcKey::kF1) + 1);
  }
  const char* name = SpecialName(k.key);
  return prefix + (name ? name : "?");
}
