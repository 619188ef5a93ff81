// The rule line of an item, as NAME.DSN stores it:
//   01, sound ("B" or blank), 02, input type ("N" "R" "K" "h"),
//   06 allowed characters 07, 08 jumps 09, and optionally 0A with one digit 0..3
//   (the CSV exchange flags).
// Positions 2 and 4 are read and written by position; the delimited fields and the
// flag digit are found by the first occurrence of their marker bytes. These are
// the only places that know the layout: the design editors, data entry, export,
// import and printing all go through them.
#pragma once
#include "ui/text_ops.h"

constexpr char kRuleSoundMark = '\x01';
constexpr char kRuleTypeMark = '\x02';
constexpr char kAllowedOpen = '\x06';
constexpr char kAllowedClose = '\x07';
constexpr char kJumpOpen = '\x08';
constexpr char kJumpClose = '\x09';
constexpr char kCsvFlagMark = '\x0A';

// CSV exchange flag bits.
constexpr int kCsvTextType = 1;   // exported as text, always quoted
constexpr int kCsvChosen = 2;     // chosen for CSV export and import

// The rule line of a new item: no sound (or sound, for item 1 of a fresh design),
// normal input, no allowed characters, no jumps, no flag field.
Text DefaultRuleLine(bool sound);

// Position 2: true when it is "B". A line too short to have it has no sound.
bool RuleSoundOn(const Text& rule);
// Position 4; "N" for a line too short to have it.
char RuleInputType(const Text& rule);
// Write positions 2 and 4. A line shorter than four bytes is first completed from
// the default line, so the markers stay where readers look for them.
void SetRuleSound(Text& rule, bool on);
void SetRuleInputType(Text& rule, char type);

// A delimited field is present when its first closing byte stands at least two
// positions after its first opening byte; its text is what lies between them.
bool RuleFieldPresent(const Text& rule, char open, char close);
Text RuleField(const Text& rule, char open, char close);   // "" when absent
// Replaces the text between the opening byte and its closing byte; appends the
// whole field at the end of the line when the opening byte is missing.
void SetRuleField(Text& rule, char open, char close, const Text& value);

inline Text AllowedChars(const Text& rule) { return RuleField(rule, kAllowedOpen, kAllowedClose); }
inline Text JumpSpec(const Text& rule) { return RuleField(rule, kJumpOpen, kJumpClose); }
inline void SetAllowedChars(Text& rule, const Text& v) { SetRuleField(rule, kAllowedOpen, kAllowedClose, v); }
inline void SetJumpSpec(Text& rule, const Text& v) { SetRuleField(rule, kJumpOpen, kJumpClose, v); }

// The digit after the first 0A, 0..3; 0 without a flag field (or a byte after it
// that is no such digit).
int RuleCsvFlags(const Text& rule);
// Replaces the digit after the first 0A in place, or appends 0A and the digit.
void SetRuleCsvFlags(Text& rule, int flags);

// True when every character of the text is one of the allowed characters, or the
// line has no allowed-character field. Characters are compared whole: a
// double-byte character passes only when it is in the allowed text, a single byte
// only when it stands there as a character of its own (the digits １２３ are
// 82 50 .. 82 52, and must not let P, Q and R through).
bool TextAllowed(const Text& rule, const Text& text);
// The item that an answer jumps to: the target of the first clause
// ("chars:item", clauses divided by "/") whose characters hold the answer's first
// character (compared whole, as above: はい and いいえ share their first byte) and
// whose target lies in 1..itemCount. 0 for no jump (also for an empty answer or a
// line without a jump field).
int JumpTarget(const Text& rule, const Text& answer, int itemCount);
