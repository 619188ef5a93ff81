// The JIS kana keyboard: with kana lock on, each key of a Japanese keyboard types
// the kana printed on it. The terminal only tells us the character a key sent, so
// the layout is read from the characters a JIS (106/109) keyboard sends for its
// keys, unshifted and shifted.
#pragma once
#include "ui/text_ops.h"

// The hiragana (Shift-JIS) of the key that sent c, "" when the key types no kana.
// The sound marks come out as ゛ and ゜; AddSoundMark puts them on a kana.
Text KanaOfKey(char c);

// True for the two sound-mark keys (゛ on "@" and "`", ゜ on "[" and "{").
bool IsSoundMarkKey(char c);

// Puts the sound mark (゛ 0x814A or ゜ 0x814B) on the last kana of text, as the
// kana keyboard does (か + ゛ = が, は + ゜ = ぱ). When the last character takes no
// such mark, the mark is added as a character of its own. う + ゛ stays う゛
// (Shift-JIS has no hiragana ゔ).
void AddSoundMark(Text& text, const Text& mark);
