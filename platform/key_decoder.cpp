// Terminal input bytes -> PC-9801 key presses.
//
// The forms understood, by family:
//   xterm, VTE, kitty, tmux, screen: CSI A..D/H/F, SS3 A..D/H/F/P..S (keypad transmit
//     mode), CSI 1;m A.., CSI n~ and CSI n;m~, CSI Z, CSI 27;m;code~ (modifyOtherKeys),
//     CSI code;m u (kitty keyboard protocol, xterm formatOtherKeys).
//   linux console: CSI [A..[E for F1..F5, CSI 1~/4~ for Home/End.
//   rxvt: CSI 7~/8~ for Home/End, CSI n$ / n^ / n@ for Shift / Ctrl / Ctrl+Shift,
//     CSI a..d and SS3 a..d for Shift and Ctrl arrows, CSI 25~..34~ for Shift+F3..F10.
// On rxvt and the linux console Shift+F1 and Shift+F2 send what F11 and F12 send;
// F11 is HELP there as everywhere, so those two cannot be told apart.
//
// Modifier parameters are 1 + bits (1 Shift, 2 Alt, 4 Ctrl, 8 Super, ...). Shift and
// Ctrl are passed on; Alt is dropped, except that Alt+Enter is SHIFT+RETURN.
//
// Ignored: mouse reports, focus events, bracketed-paste markers (the text between
// them is typed), terminal replies (device attributes, kitty flags, mode reports,
// cursor position reports, window-size reports, kitty graphics answers: APC
// ESC _ G ... ESC \), should they come after the display stopped waiting for them.
#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kMaxSequence = 64;  // a longer "sequence" is noise and is dropped
constexpr size_t kMaxAnswer = 4096;  // the same for a kitty graphics answer

struct Csi {
  char marker = 0;        // '?', '>', '<' or '=' right after the introducer, else 0
  int params[8] = {};     // missing parameters are 0
  int sub[8] = {};        // first sub-parameter (kitty: the shifted key) per parameter
  int count = 0;          // parameters seen
  char intermediate = 0;  // last byte 0x20..0x2F, if any
  char final = 0;
};

uint8_t ModsOf(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  uint8_t m = 0;
  if (bits & 1) m |= kModShift;
  if (bits & 4) m |= kModCtrl;
  return m;
}
bool HasAlt(int param) { return param >= 2 && ((param - 1) & 2) != 0; }

PcKey FunctionKey(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1); }

void Special(DecodedInput& out, PcKey k, uint8_t mods = 0) { out.keys.push_back(SpecialKey(k, mods)); }

void Return(DecodedInput& out, int modParam) {
  uint8_t mods = ModsOf(modParam);
  if (HasAlt(modParam)) mods |= kModShift;
  Special(out, PcKey::kReturn, mods);
}

// A typed character as a Unicode scalar.
void TypeScalar(DecodedInput& out, char32_t c) {
  if (sjis::IsCombiningKanaMark(c)) {
    // An input method that sends kana decomposed sends the mark right after the
    // kana, in the same write: the two are one character (か + U+3099 = が).
    KeyPress* last = out.keys.empty() ? nullptr : &out.keys.back();
    std::string none;
    bool typed = last && last->key == PcKey::kChar && last->mods == 0;
    if (sjis::ComposeTypedMark(typed ? last->text : none, c)) return;
  }
  std::string s = sjis::FromUnicode(c);
  if (s.empty() || c == 0) {
    ++out.refused;
    return;
  }
  out.keys.push_back(CharKey(std::move(s)));
}

// One control or ASCII byte typed on its own.
void TypeByte(DecodedInput& out, uint8_t b) {
  switch (b) {
    case 0x08: case 0x7F: Special(out, PcKey::kBs); return;
    case 0x09: Special(out, PcKey::kTab); return;
    case 0x0D: Special(out, PcKey::kReturn); return;
    case 0x1B: Special(out, PcKey::kEsc); return;
    default: break;
  }
  if (b >= 1 && b <= 26) {  // CTRL+letter, LF included (CTRL+J)
    out.keys.push_back(CharKey(std::string(1, static_cast<char>(b)), kModCtrl));
    return;
  }
  // NUL (Ctrl+Space) is no key; 0x1C..0x1F (Ctrl+\ ] ^ _) would read as the first
  // byte of a redefined key, so they are not passed on.
  if (b < 0x20) return;
  out.keys.push_back(CharKey(std::string(1, static_cast<char>(b))));
}

// Keys the kitty protocol (CSI code;mods u) and modifyOtherKeys (CSI 27;mods;code~)
// report by code. shifted: the shifted key when the terminal sends it, else 0.
void KeyByCode(DecodedInput& out, int code, int modParam, int shifted) {
  uint8_t mods = ModsOf(modParam);
  switch (code) {
    case 13: case 57414: Return(out, modParam); return;
    case 9: Special(out, PcKey::kTab, mods); return;
    case 8: case 127: Special(out, PcKey::kBs, mods); return;
    case 27: Special(out, PcKey::kEsc, mods); return;
    case 57417: Special(out, PcKey::kLeft, mods); return;
    case 57418: Special(out, PcKey::kRight, mods); return;
    case 57419: Special(out, PcKey::kUp, mods); return;
    case 57420: Special(out, PcKey::kDown, mods); return;
    case 57421: Special(out, PcKey::kRollDown, mods); return;
    case 57422: Special(out, PcKey::kRollUp, mods); return;
    case 57423: Special(out, PcKey::kHomeClr, mods); return;
    case 57424: Special(out, PcKey::kHelp, mods); return;
    case 57425: Special(out, PcKey::kIns, mods); return;
    case 57426: Special(out, PcKey::kDel, mods); return;
    default: break;
  }
  if (code >= 57399 && code <= 57416) {  // keypad digits and signs
    static constexpr char kKeypad[] = "0123456789./*-+\r=,";
    char c = kKeypad[code - 57399];
    if (c == '\r') return;
    TypeScalar(out, static_cast<char32_t>(c));
    return;
  }
  if (code < 0x20 || (code >= 0xE000 && code <= 0xF8FF) || code > 0x10FFFF) return;  // modifier keys, media keys
  if (mods & kModCtrl) {
    int letter = code | 0x20;
    if (letter >= 'a' && letter <= 'z') {
      out.keys.push_back(CharKey(std::string(1, static_cast<char>(letter - 'a' + 1)), mods));
      return;
    }
    if (code == '[') {
      Special(out, PcKey::kEsc);
      return;
    }
  }
  char32_t c = static_cast<char32_t>(code);
  if (mods & kModShift) {
    if (shifted > 0) {
      c = static_cast<char32_t>(shifted);
    } else if (c >= 'a' && c <= 'z') {
      c -= 0x20;
    }
  }
  TypeScalar(out, c);
}

// CSI n ~ (and rxvt's n $, n ^, n @).
void TildeKey(DecodedInput& out, const Csi& q, uint8_t mods) {
  int n = q.params[0];
  if (n == 27) {  // modifyOtherKeys: CSI 27 ; mods ; code ~
    if (q.count >= 3) KeyByCode(out, q.params[2], q.params[1], 0);
    return;
  }
  switch (n) {
    case 1: case 7: Special(out, PcKey::kHomeClr, mods); return;
    case 2: Special(out, PcKey::kIns, mods); return;
    case 3: Special(out, PcKey::kDel, mods); return;
    case 4: case 8: Special(out, PcKey::kHelp, mods); return;  // End
    case 5: Special(out, PcKey::kRollDown, mods); return;      // Page Up
    case 6: Special(out, PcKey::kRollUp, mods); return;        // Page Down
    case 11: case 12: case 13: case 14: case 15: Special(out, FunctionKey(n - 10), mods); return;
    case 17: case 18: case 19: case 20: case 21: Special(out, FunctionKey(n - 11), mods); return;
    case 23: Special(out, PcKey::kHelp, mods); return;  // F11
    case 25: case 26: Special(out, FunctionKey(n - 22), mods | kModShift); return;
    case 28: case 29: Special(out, FunctionKey(n - 23), mods | kModShift); return;
    case 31: case 32: case 33: case 34: Special(out, FunctionKey(n - 24), mods | kModShift); return;
    default: return;  // F12 and beyond, paste markers 200/201
  }
}

void CsiKey(DecodedInput& out, const Csi& q) {
  if (q.marker != 0) return;  // replies (CSI ? ... c, CSI ? n u, CSI > ... c) and SGR mouse
  if (q.intermediate != 0) return;
  int modParam = q.count >= 2 ? q.params[1] : 0;
  uint8_t mods = ModsOf(modParam);
  switch (q.final) {
    case 'A': Special(out, PcKey::kUp, mods); return;
    case 'B': Special(out, PcKey::kDown, mods); return;
    case 'C': Special(out, PcKey::kRight, mods); return;
    case 'D': Special(out, PcKey::kLeft, mods); return;
    case 'H': Special(out, PcKey::kHomeClr, mods); return;
    case 'F': Special(out, PcKey::kHelp, mods); return;  // End
    case 'P': Special(out, PcKey::kF1, mods); return;
    case 'Q': Special(out, PcKey::kF2, mods); return;
    case 'S': Special(out, PcKey::kF4, mods); return;
    case 'R':
      // F3 with modifiers (CSI 1;m R) has the form of a cursor position report for
      // row 1. We never ask for one, so that form is F3; any other is a report.
      if (q.count == 0 || (q.count == 1 && q.params[0] <= 1)) {
        Special(out, PcKey::kF3);
      } else if (q.count == 2 && q.params[0] == 1 && q.params[1] >= 2 && q.params[1] <= 16) {
        Special(out, PcKey::kF3, mods);
      }
      return;
    case 'Z': Special(out, PcKey::kTab, kModShift | mods); return;
    case 'a': Special(out, PcKey::kUp, kModShift); return;  // rxvt
    case 'b': Special(out, PcKey::kDown, kModShift); return;
    case 'c': Special(out, PcKey::kRight, kModShift); return;
    case 'd': Special(out, PcKey::kLeft, kModShift); return;
    case 'u':
      if (q.count >= 1) {
        // Ignore key releases (event type 3 after a colon) should the terminal send them.
        if (q.count >= 2 && q.sub[1] == 3) return;
        KeyByCode(out, q.params[0], modParam, q.sub[0]);
      }
      return;
    case '~': TildeKey(out, q, mods); return;
    case '$': TildeKey(out, q, kModShift); return;
    case '^': TildeKey(out, q, kModCtrl); return;
    case '@': TildeKey(out, q, kModShift | kModCtrl); return;
    default: return;  // focus (I, O), mouse (M, m), keypad 5 (E, G), the rest
  }
}

// Pre: s[i] == ESC and s[i + 1] == '['. Returns the bytes the sequence takes,
// 0 when it is not complete yet.
size_t ParseCsi(const std::string& s, size_t i, DecodedInput& out) {
  size_t j = i + 2;
  const size_t n = s.size();
  if (j >= n) return 0;
  if (s[j] == '[') {  // linux console F1..F5: CSI [ A .. CSI [ E
    if (j + 1 >= n) return 0;
    char c = s[j + 1];
    if (c >= 'A' && c <= 'E') Special(out, FunctionKey(c - 'A' + 1));
    return j + 2 - i;
  }
  if (s[j] == 'M') {  // X10 mouse report: CSI M and three raw bytes
    if (j + 3 >= n) return 0;
    return j + 4 - i;
  }
  Csi q;
  if (s[j] == '?' || s[j] == '>' || s[j] == '<' || s[j] == '=') q.marker = s[j++];
  bool inSub = false, any = false;
  for (; j < n; ++j) {
    if (j - i > kMaxSequence) return j - i;  // noise: drop what was read
    unsigned char c = static_cast<unsigned char>(s[j]);
    if (c >= '0' && c <= '9') {
      any = true;
      if (q.count == 0) q.count = 1;
      int& slot = inSub ? q.sub[q.count - 1] : q.params[q.count - 1];
      slot = std::min(slot * 10 + (c - '0'), 0x7FFFFF);
    } else if (c == ';') {
      if (q.count == 0) q.count = 1;
      if (q.count < 8) ++q.count;
      inSub = false;
    } else if (c == ':') {
      if (q.count == 0) q.count = 1;
      inSub = true;
    } else if (c == '$' && q.marker == 0 && any) {
      // rxvt's shifted keys end on '$' (CSI 3$); elsewhere '$' is an intermediate.
      q.final = '$';
      CsiKey(out, q);
      return j + 1 - i;
    } else if (c >= 0x20 && c <= 0x2F) {
      q.intermediate = static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      q.final = static_cast<char>(c);
      CsiKey(out, q);
      return j + 1 - i;
    } else {
      return j - i;  // a control byte inside: drop the broken sequence, keep the byte
    }
  }
  return 0;
}

// Pre: s[i] == ESC and s[i + 1] == 'O'. Returns the bytes taken, 0 when incomplete,
// SIZE_MAX when this is no SS3 sequence after all (then it was Alt+O).
size_t ParseSs3(const std::string& s, size_t i, DecodedInput& out) {
  size_t j = i + 2;
  int modParam = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') {  // old terminals: SS3 2 P for Shift+F1
    modParam = modParam * 10 + (s[j] - '0');
    if (++j - i > 8) return SIZE_MAX;
  }
  if (j >= s.size()) return 0;
  char c = s[j];
  if (c < 0x40 || c > 0x7E) return SIZE_MAX;
  uint8_t mods = ModsOf(modParam);
  switch (c) {
    case 'A': Special(out, PcKey::kUp, mods); break;
    case 'B': Special(out, PcKey::kDown, mods); break;
    case 'C': Special(out, PcKey::kRight, mods); break;
    case 'D': Special(out, PcKey::kLeft, mods); break;
    case 'H': Special(out, PcKey::kHomeClr, mods); break;
    case 'F': Special(out, PcKey::kHelp, mods); break;
    case 'P': Special(out, PcKey::kF1, mods); break;
    case 'Q': Special(out, PcKey::kF2, mods); break;
    case 'R': Special(out, PcKey::kF3, mods); break;
    case 'S': Special(out, PcKey::kF4, mods); break;
    case 'M': Return(out, modParam); break;  // keypad Enter
    case 'I': Special(out, PcKey::kTab, mods); break;
    case 'a': Special(out, PcKey::kUp, kModCtrl); break;  // rxvt
    case 'b': Special(out, PcKey::kDown, kModCtrl); break;
    case 'c': Special(out, PcKey::kRight, kModCtrl); break;
    case 'd': Special(out, PcKey::kLeft, kModCtrl); break;
    case 'j': TypeByte(out, '*'); break;  // the application keypad
    case 'k': TypeByte(out, '+'); break;
    case 'l': TypeByte(out, ','); break;
    case 'm': TypeByte(out, '-'); break;
    case 'n': TypeByte(out, '.'); break;
    case 'o': TypeByte(out, '/'); break;
    case 'X': TypeByte(out, '='); break;
    default:
      if (c >= 'p' && c <= 'y') TypeByte(out, static_cast<uint8_t>('0' + (c - 'p')));
      break;  // keypad 5 (E) and the rest
  }
  return j + 1 - i;
}

// Length of the UTF-8 character starting with lead byte b, 0 when b cannot start one.
size_t Utf8Length(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes one key (or one ignored sequence) at s[i]. Returns the bytes taken, 0
// when the bytes from i on are the start of something not yet complete.
size_t DecodeOne(const std::string& s, size_t i, DecodedInput& out) {
  const size_t n = s.size();
  uint8_t b = static_cast<uint8_t>(s[i]);
  if (b == kEsc) {
    if (i + 1 >= n) return 0;
    char next = s[i + 1];
    if (next == '[') return ParseCsi(s, i, out);
    if (next == 'O') {
      size_t taken = ParseSs3(s, i, out);
      if (taken != SIZE_MAX) return taken;
      TypeByte(out, 'O');  // Alt+O
      return 2;
    }
    if (next == '_') {
      // ESC _ G starts a kitty graphics answer, which ends with ESC \; ESC _ and
      // anything else is Alt+_.
      if (i + 2 >= n) return 0;
      if (s[i + 2] != 'G') {
        TypeByte(out, '_');
        return 2;
      }
      // The answer holds no ESC: another ESC than that of ESC \ ends an answer cut
      // short, and the key it starts is kept.
      for (size_t j = i + 3; j < n; ++j) {
        if (j - i > kMaxAnswer) return j - i;  // noise: drop what was read
        if (s[j] != kEsc) continue;
        if (j + 1 >= n) return 0;
        return s[j + 1] == '\\' ? j + 2 - i : j - i;
      }
      return 0;
    }
    if (next == '\r') {  // Alt+Enter
      Special(out, PcKey::kReturn, kModShift);
      return 2;
    }
    if (next == kEsc) {  // ESC pressed twice: the first is a key of its own
      Special(out, PcKey::kEsc);
      return 1;
    }
    // Alt+key: the key alone.
    size_t taken = DecodeOne(s, i + 1, out);
    return taken == 0 ? 0 : taken + 1;
  }
  if (b < 0x80) {
    TypeByte(out, b);
    return 1;
  }
  size_t len = Utf8Length(b);
  if (len == 0) {
    ++out.refused;  // a stray byte: not UTF-8
    return 1;
  }
  // Wait for the rest of a character only as long as what came so far is valid.
  for (size_t k = 1; k < len; ++k) {
    if (i + k >= n) return 0;
    if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) {
      ++out.refused;
      return k;
    }
  }
  size_t pos = i;
  TypeScalar(out, sjis::DecodeUtf8(s, pos));
  return pos - i;
}

}  // namespace

void KeyDecoder::Feed(const std::string& bytes, DecodedInput& out) {
  pending_ += bytes;
  size_t i = 0;
  while (i < pending_.size()) {
    size_t taken = DecodeOne(pending_, i, out);
    if (taken == 0) break;
    i += taken;
  }
  pending_.erase(0, i);
}

void KeyDecoder::Timeout(DecodedInput& out) {
  if (pending_.empty()) return;
  std::string rest;
  rest.swap(pending_);
  size_t i = 0;
  if (rest.compare(0, 3, "\x1B_G") == 0) return;  // an answer cut short: nobody typed it
  if (rest.compare(0, 2, "\x1B_") == 0) {
    i = 1;  // Alt+_ alone: the key without Alt
  } else if (rest[0] == kEsc) {
    Special(out, PcKey::kEsc);
    i = 1;
  }
  // What followed the ESC counts as typed; a character cut short is refused.
  while (i < rest.size()) {
    uint8_t b = static_cast<uint8_t>(rest[i]);
    if (b < 0x80) {
      TypeByte(out, b);
      ++i;
      continue;
    }
    size_t pos = i;
    char32_t c = sjis::DecodeUtf8(rest, pos);
    if (c == 0xFFFD) {
      ++out.refused;
      // Skip the rest of the broken character.
      while (pos < rest.size() && (static_cast<uint8_t>(rest[pos]) & 0xC0) == 0x80) ++pos;
    } else {
      TypeScalar(out, c);
    }
    i = pos;
  }
}
