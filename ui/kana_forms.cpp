/*
 * Rewrites Shift-JIS text between kana forms: hiragana to full-width katakana, and either
 * full-width kind to half-width. Both conversions walk the text character by character and turn
 * kana codes into positions in one shared order, so arithmetic or a single table does the mapping.
 * Whatever has no counterpart passes through unchanged. No state is kept between calls.
 */
#include "ui/kana_forms.h"

#include <cstdint>
#include <iterator>

#include "platform/sjis.h"

namespace {

constexpr uint16_t kFirstHiragana = 0x829F;  // ぁ
constexpr uint16_t kLastHiragana = 0x82F1;   // ん
constexpr uint16_t kFirstKatakana = 0x8340;  // ァ

// The half-width forms of ぁ … ん in code order (ァ … ン follow the same order).
const char* const kHalfWidth[] = {
    "ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ",
    "ｶ", "ｶﾞ", "ｷ", "ｷﾞ", "ｸ", "ｸﾞ", "ｹ", "ｹﾞ", "ｺ", "ｺﾞ",
    "ｻ", "ｻﾞ", "ｼ", "ｼﾞ", "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ",
    "ﾀ", "ﾀﾞ", "ﾁ", "ﾁﾞ", "ｯ", "ﾂ", "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ",
    "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ",
    "ﾊ", "ﾊﾞ", "ﾊﾟ", "ﾋ", "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ", "ﾎﾟ",
    "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ",
    "ｬ", "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ",
    "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ",
    "ﾜ", "ﾜ", "ｲ", "ｴ", "ｦ", "ﾝ",
};

// The table is indexed by code distance from ぁ, so one entry missing or extra would shift all
// later kana; 0x829F to 0x82F1 needs 83.
static_assert(std::size(kHalfWidth) == kLastHiragana - kFirstHiragana + 1);

// Needs i + 1 < t.size(). The casts to uint8_t keep bytes from 0x80 up from being sign-extended
// where char is signed.
uint16_t CodeAt(const Text& t, size_t i) {
  return static_cast<uint16_t>((static_cast<uint8_t>(t[i]) << 8) | static_cast<uint8_t>(t[i + 1]));
}

void AppendCode(Text& out, uint16_t code) {
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// Katakana codes skip 0x837F, which is no character.
uint16_t KatakanaOf(uint16_t hiragana) {
  // む (0x82DE) is 63 after ぁ, which gives 0x837F and so moves on to 0x8380, ム.
  uint16_t k = static_cast<uint16_t>(kFirstKatakana + (hiragana - kFirstHiragana));
  return k >= 0x837F ? static_cast<uint16_t>(k + 1) : k;
}

// The hiragana index of a full-width katakana, -1 when it has none.
int IndexOfKatakana(uint16_t code) {
  // The upper bound leaves out ヴ, ヵ and ヶ, which have no place in the hiragana order;
  // ToHalfWidthKana handles them itself.
  if (code < kFirstKatakana || code == 0x837F || code > 0x8393) return -1;
  return code < 0x837F ? code - kFirstKatakana : code - kFirstKatakana - 1;
}

}  // namespace

Text ToKatakana(const Text& text) {
  Text out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Single bytes, and a lead byte cut off at the end of the text, are copied as they are.
    if (!sjis::IsLead(static_cast<uint8_t>(text[i])) || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    // i is left on the trail byte, so the loop's own step reaches the next character.
    uint16_t code = CodeAt(text, i++);
    // う and a separate ゛ merge into one character, so the result can be shorter than the input.
    if (code == 0x82A4 && i + 2 < text.size() && CodeAt(text, i + 1) == 0x814A) {  // う゛
      AppendCode(out, 0x8394);  // ヴ
      i += 2;
    } else if (code >= kFirstHiragana && code <= kLastHiragana) {
      AppendCode(out, KatakanaOf(code));
    } else {
      AppendCode(out, code);
    }
  }
  return out;
}

Text ToHalfWidthKana(const Text& text) {
  Text out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!sjis::IsLead(static_cast<uint8_t>(text[i])) || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    uint16_t code = CodeAt(text, i++);
    int index = -1;
    if (code >= kFirstHiragana && code <= kLastHiragana) index = code - kFirstHiragana;
    if (index < 0) index = IndexOfKatakana(code);
    if (index >= 0) {
      out += kHalfWidth[index];
      continue;
    }
    // う゛ needs no pair case here: ｳ and ﾞ come out one after the other, the same as for ヴ.
    switch (code) {
      case 0x8394: out += "ｳﾞ"; break;    // ヴ
      case 0x8395: out += "ｶ"; break;      // ヵ
      case 0x8396: out += "ｹ"; break;      // ヶ
      case 0x815B: out += "ｰ"; break;      // ー
      case 0x8141: out += "､"; break;      // 、
      case 0x8142: out += "｡"; break;      // 。
      case 0x8175: out += "｢"; break;      // 「
      case 0x8176: out += "｣"; break;      // 」
      case 0x8145: out += "･"; break;      // ・
      case 0x814A: out += "ﾞ"; break;      // ゛
      case 0x814B: out += "ﾟ"; break;      // ゜
      default: AppendCode(out, code);
    }
  }
  return out;
}
