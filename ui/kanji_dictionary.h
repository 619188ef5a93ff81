// The kana-to-kanji dictionary of the input front end: SKK dictionaries (as
// Debian's skkdic ships them, EUC-JP text, one reading and its candidates a line),
// read when a conversion is first needed and kept for the run.
#pragma once
#include <string>
#include <vector>

#include "ui/text_ops.h"

// The dictionary files (host paths), in the order their candidates are offered.
// Other files than before: forgets what was loaded; they are read at the next
// lookup.
void UseDictionaryFiles(const std::vector<std::string>& hostPaths);
// The files the front end uses when the settings name none: the first that exists
// of Debian's SKK-JISYO.L, .ML, .M, .S. Empty when none is installed.
std::vector<std::string> DefaultDictionaryFiles();

// Reads the files if that has not been done yet. True when some reading is known.
bool LoadDictionary();
// Whether the files named exist (without reading them).
bool DictionaryFilesPresent();

// The candidates of a reading (Shift-JIS hiragana) exactly as the dictionary has
// them: okuri-nasi entries, annotations removed, duplicates dropped.
std::vector<Text> LookupReading(const Text& reading);
// Everything the reading may be converted to, each as the whole text that takes
// the reading's place. okuriganaAt: where the typist marked the okurigana to begin
// (a byte offset of the reading, as SKK's capital letter does; Text::npos: no
// mark). In this order:
// - with a mark, the longest stem that ends there with its okurigana (にいく with
//   the mark at く: に + 行く); what stands before the stem stays kana;
// - one word as the dictionary has it: the whole reading, else its longest tail
//   (は + 学校: a particle typed before the word stays kana) or its longest head
//   (学校 + に), whichever covers more of the reading;
// - the readings that end in okurigana without a mark (かいた: 書 + いた from the
//   entry かi), longest stem first.
std::vector<Text> ConversionCandidates(const Text& reading, size_t okuriganaAt = Text::npos);

// One EUC-JP text in Shift-JIS; false (and the text as far as it went) when a
// character has no Shift-JIS form (JIS X 0212, rows outside JIS X 0208).
bool EucJpToShiftJis(const std::string& euc, Text& sjis);
