// The forms of kana the input front end hands out: the hiragana it composes in,
// full-width katakana (a conversion candidate) and half-width katakana (the
// romaji-to-katakana mode, the form questionnaire files keep names in).
#pragma once
#include "ui/text_ops.h"

// Full-width hiragana -> full-width katakana; う゛ becomes ヴ. Everything else
// stays as it is.
Text ToKatakana(const Text& text);
// Full-width hiragana and katakana and the Japanese punctuation -> half-width
// katakana (が -> ｶﾞ, ー -> ｰ, 。 -> ｡); kana without a half-width form take the
// nearest one (ゎ -> ﾜ, ゐ -> ｲ). Everything else stays as it is.
Text ToHalfWidthKana(const Text& text);
