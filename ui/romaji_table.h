// Romaji spelled into kana as it is typed: the table a data-entry clerk knows from
// any Japanese input method (Hepburn and kunrei spellings, "nn" and "n'" for ん,
// doubled consonants for っ, x/l for the small kana, "-" for the long vowel mark).
// The kana come out as full-width hiragana (Shift-JIS); kana_forms.h turns them
// into katakana.
#pragma once
#include "ui/text_ops.h"

// True for the keys the table reads: letters (either case) and the punctuation it
// spells (- , . [ ] and the ' that ends an "n").
bool IsRomajiKey(char c);

// Adds one typed key to the romaji not decided yet (pending) and returns the text
// that is decided now: kana, and letters that can start no spelling, as typed.
// What may still grow into a longer spelling ("k", "ky", a lone "n") stays in
// pending. Letters are taken in lower case.
Text RomajiFeed(Text& pending, char c);

// The end of the typing: a pending "n" is ん, any other pending letters stay
// letters. Empties pending.
Text RomajiFlush(Text& pending);

// The whole romaji text at once (feed every key, then flush): for tests and for
// converting a romaji text that was typed ahead.
Text RomajiToKana(const Text& romaji);
