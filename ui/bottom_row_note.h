// A one-line note on the bottom row: why an answer was refused. It stands while
// the user edits the answer again and waits for no key, so the keys of the screen
// stay what they were; the row's own contents come back when it is cleared.
#pragma once
#include "ui/text_ops.h"

// Shows the note (replacing one shown before). It starts clear of the input mode
// tag that the front end draws at the left of the same row.
void ShowBottomRowNote(const Text& note);
// Puts the row back as it was before the note; does nothing when none is shown.
void ClearBottomRowNote();
