#include "ui/kana_keyboard.h"

#include <cstdint>

namespace {

struct KeyKana {
  char key;
  const char* kana;
};

// A JIS keyboard's keys by the character they send. The shifted digits and a few
// shifted keys type the small kana and the punctuation; other shifted keys type
// the kana of the key itself. The yen key and the ro key both send "\" unshifted:
// "\" is taken as the yen key's ー, the more frequent of the two, and ろ comes
// with the ro key's shifted "_". Shift+0 types を; keyboards send "~" there, if
// anything (Shift+^ would be へ again, which the unshifted key types).
const KeyKana kKeys[] = {
    {'1', "ぬ"}, {'2', "ふ"}, {'3', "あ"}, {'4', "う"}, {'5', "え"}, {'6', "お"}, {'7', "や"},
    {'8', "ゆ"}, {'9', "よ"}, {'0', "わ"}, {'-', "ほ"}, {'^', "へ"}, {'\\', "ー"}, {'|', "ー"},
    {'q', "た"}, {'w', "て"}, {'e', "い"}, {'r', "す"}, {'t', "か"}, {'y', "ん"}, {'u', "な"},
    {'i', "に"}, {'o', "ら"}, {'p', "せ"}, {'@', "゛"}, {'[', "゜"},
    {'a', "ち"}, {'s', "と"}, {'d', "し"}, {'f', "は"}, {'g', "き"}, {'h', "く"}, {'j', "ま"},
    {'k', "の"}, {'l', "り"}, {';', "れ"}, {':', "け"}, {']', "む"},
    {'z', "つ"}, {'x', "さ"}, {'c', "そ"}, {'v', "ひ"}, {'b', "こ"}, {'n', "み"}, {'m', "も"},
    {',', "ね"}, {'.', "る"}, {'/', "め"}, {'_', "ろ"},
    // Shifted keys.
    {'!', "ぬ"}, {'"', "ふ"}, {'#', "ぁ"}, {'$', "ぅ"}, {'%', "ぇ"}, {'&', "ぉ"}, {'\'', "ゃ"},
    {'(', "ゅ"}, {')', "ょ"}, {'~', "を"}, {'=', "ほ"}, {'E', "ぃ"}, {'Z', "っ"},
    {'`', "゛"}, {'{', "「"}, {'+', "れ"}, {'*', "け"}, {'}', "」"},
    {'<', "、"}, {'>', "。"}, {'?', "・"},
};

uint16_t LastCode(const Text& t) {
  if (t.size() < 2) return 0;
  size_t i = t.size() - 2;
  // Only a double-byte character can carry a mark; make sure the last two bytes are one.
  if (ByteClass(t, static_cast<int>(i + 2)) != 2) return 0;
  return static_cast<uint16_t>((static_cast<uint8_t>(t[i]) << 8) | static_cast<uint8_t>(t[i + 1]));
}

// The kana that take ゛ are those whose next code is the voiced form: か…と except
// っ, and は…ほ (whose ゜ form follows the ゛ form).
bool TakesVoicedMark(uint16_t c) {
  if (c >= 0x82A9 && c <= 0x82C7) {  // か … と
    if (c == 0x82C1) return false;   // っ
    // か き く け こ さ し す せ そ た ち: even offsets from か; つ て と: odd offsets.
    return c <= 0x82BF ? (c - 0x82A9) % 2 == 0 : (c == 0x82C2 || c == 0x82C4 || c == 0x82C6);
  }
  return c >= 0x82CD && c <= 0x82D9 && (c - 0x82CD) % 3 == 0;  // は ひ ふ へ ほ
}

bool TakesSemiVoicedMark(uint16_t c) { return c >= 0x82CD && c <= 0x82D9 && (c - 0x82CD) % 3 == 0; }

}  // namespace

Text KanaOfKey(char c) {
  char lower = c >= 'A' && c <= 'Z' && c != 'E' && c != 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (const KeyKana& k : kKeys)
    if (k.key == lower) return k.kana;
  return {};
}

bool IsSoundMarkKey(char c) { return c == '@' || c == '`' || c == '['; }

void AddSoundMark(Text& text, const Text& mark) {
  uint16_t c = LastCode(text);
  bool voiced = mark == "゛";
  if (voiced ? TakesVoicedMark(c) : TakesSemiVoicedMark(c)) {
    uint16_t marked = static_cast<uint16_t>(c + (voiced ? 1 : 2));
    text[text.size() - 1] = static_cast<char>(marked & 0xFF);
    return;
  }
  text += mark;
}
