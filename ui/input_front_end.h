// The Japanese input front end behind SetInputMode: our own kana-kanji converter,
// which works in any terminal, and/or commands that switch a desktop input method.
//
// Settings (TAVSET.INI):
//   FEPINT=1        any value but 0 switches the control on (there is no interrupt
//                   to reach; the value only says "on")
//   FEPNAME=TAVRO   the converter built into tavro takes the modes:
//                   1 romaji -> kanji, 2 kana keyboard -> kanji, 3 romaji -> half-
//                   width katakana; 0, 4 and 5 are normal input
//   FEPDIC=path,... the SKK dictionaries for modes 1 and 2 (host paths, or DOS
//                   paths), in the order their candidates are offered; default:
//                   Debian's /usr/share/skk/SKK-JISYO.L (or .ML, .M, .S)
//   FEPCMD0 … FEPCMD5=command  run through the interpreter when SetInputMode
//                   switches to that mode (e.g. to open or close a desktop input
//                   method), with any FEPNAME; behind the screen, no input or output
#pragma once
#include "ui/text_ops.h"

// The name in FEPNAME that selects the converter built into tavro.
inline constexpr const char* kBuiltInFrontEnd = "TAVRO";

// Whether the configured front end can be reached: ours always; another one when
// some FEPCMD command's program is found. notice: what the start-up check should
// say besides (ours without a dictionary), "" when nothing.
bool InputFrontEndPresent(Text& notice);

// The mode switch behind SetInputMode (FEPINT is not 0 when it is called).
void SwitchInputFrontEnd(int mode);

// The mode our converter is in: 1, 2, 3, or 0 when it is off.
int InputFrontEndMode();
// True when modes 1 and 2 convert with a dictionary (else they type kana).
bool InputFrontEndConverts();

// Forgets the mode, the field hook and the dictionary set-up (the settings are
// being read again).
void ResetInputFrontEnd();
