// Shift-JIS (CP932) byte classes and conversions between the program's Shift-JIS
// texts, the JIS codes of the character plane and the Unicode the host speaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace sjis {

// A lead byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
inline bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A byte that can stand second in a double-byte character: 0x40-0x7E or 0x80-0xFC.
// ASCII letters, "@", "|" and the half-width katakana are among them.
inline bool CanBeTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The bytes of one character at p[i]: 2 for a lead byte with a byte after it
// (i + 1 < n), else 1.
inline size_t CharLength(const char* p, size_t i, size_t n) {
  return IsLead(static_cast<uint8_t>(p[i])) && i + 1 < n ? 2 : 1;
}

// True when byte `at` of p is the second byte of a double-byte character, given
// that byte `from` (at most `at`) starts a character: an odd run of lead bytes
// stands right before it (the byte before such a run ends a character, so the
// run pairs off from its start).
inline bool IsSecondByte(const char* p, size_t from, size_t at) {
  size_t k = at;
  while (k > from && IsLead(static_cast<uint8_t>(p[k - 1]))) --k;
  return (at - k) % 2 == 1;
}

// Shift-JIS pair -> JIS X 0208 (first byte in the high half). The standard rule.
uint16_t ToJis(uint8_t lead, uint8_t trail);
// JIS X 0208 -> Shift-JIS pair (lead in the high half).
uint16_t FromJis(uint16_t jis);

// Whether the C library has the CP932 converter the tables are built from. Without
// it no double-byte character can be shown or typed (every one would show as 〓):
// start-up says so and stops rather than run like that.
bool ConverterPresent();
// One Shift-JIS character (1 or 2 bytes, as given) -> Unicode scalar; 0 when unmapped.
// Covers CP932 including the NEC special rows, plus our own table for the PC-98
// codes CP932 leaves open (0x85xx / 0x86xx, e.g. the return-key glyph 0x86BA).
char32_t ToUnicode(uint8_t lead, uint8_t trail);
char32_t SingleToUnicode(uint8_t b);
// Unicode scalar -> Shift-JIS bytes ("" when there is no Shift-JIS form).
std::string FromUnicode(char32_t c);

// Decomposed kana, as some input methods and file systems send them: a combining
// voiced or semi-voiced sound mark (U+3099, U+309A) after the kana it belongs to.
inline bool IsCombiningKanaMark(char32_t c) { return c == 0x3099 || c == 0x309A; }
// The composed character (か + U+3099 = が) when it has a Shift-JIS form, else 0.
char32_t ComposeKana(char32_t base, char32_t mark);
// The mark on its own after a kana that has no composed Shift-JIS form (う + U+3099):
// the spacing ゛ or ゜, after half-width katakana ﾞ or ﾟ. 0 after anything else.
char32_t SpacingKanaMark(char32_t base, char32_t mark);
// A combining kana mark typed after the Shift-JIS character prev (1 or 2 bytes,
// or empty): true when the two are one character, which then replaces prev;
// false when the mark stands on its own, in its spacing form after a kana.
bool ComposeTypedMark(std::string& prev, char32_t& mark);

// Whole-string conversions (decomposed kana are composed). Bytes that cannot be converted become '?' on the way out;
// on the way in, characters without a Shift-JIS form are dropped and counted.
std::string ToUtf8(const std::string& sjisText);
std::string FromUtf8(const std::string& utf8, int* unconvertible = nullptr);

// Append the UTF-8 form of a scalar.
void AppendUtf8(std::string& out, char32_t c);
// Decode one UTF-8 scalar from s at pos (advances pos); returns 0xFFFD on bad input.
char32_t DecodeUtf8(const std::string& s, size_t& pos);

// True when the terminal certainly draws the character two cells wide (East Asian
// Wide/Fullwidth); false for narrow and ambiguous ones, which the display positions
// explicitly so that either rendering keeps the layout.
bool IsCertainlyWide(char32_t c);

}  // namespace sjis
