// The four editors of the item rules, one rule kind each for all items of the
// design: input type, allowed characters, warning sound, conditional jumps. Each
// works on a copy of the rule lines that only SHIFT+RETURN or F10 puts back.
#pragma once
#include "ui/text_ops.h"

void EditInputTypes();
void EditAllowedChars();
void EditWarningSound();
void EditJumps();

// The longest rule line the editors let a text field make.
constexpr int kRuleLineLimit = 35;
// Columns of the field that edits a delimited text of the rule line: what keeps
// the whole line within the limit, at most `most`, at least 1. A line that lacks
// the field's opening byte also needs room for its two marker bytes.
int RuleFieldWidth(const Text& rule, char open, char close, int most);
