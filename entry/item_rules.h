// The rules of an item's rule line as they act while its answer is typed: the
// warning sound and the input mode around each edit, the allowed characters and
// the conditional jumps. Data entry and the trial input of the design editor run
// them identically.
#pragma once
#include "ui/text_ops.h"

// Before the field opens: the 30 ms warning sound (every time the field opens) and
// the input mode the item asks for.
void BeforeItemInput(const Text& rule);
// After the field: the input front end off again, unless the item types normally.
void AfterItemInput(const Text& rule);
// True when the new text passes the allowed characters. Only a changed text is
// checked, so leaving the field again without a change passes.
bool CheckAllowedChars(const Text& rule, const Text& newText, const Text& storedAnswer);
// The item the answer jumps to when the field was left with RETURN (exitKey is
// the key text); 0 for no jump.
int ApplyItemJump(const Text& rule, const Text& storedAnswer, const Text& exitKey, int itemCount);
