// The one-line editor for Shift-JIS text that every entry screen uses.
#pragma once
#include "ui/text_ops.h"

// x, y: 0 = the cursor's column or row. Enter and ESC always end the field; so does
// any key whose key text occurs in exitKeys. keyResult = the ending key text and
// what was typed ahead. Returns the text without trailing spaces.
Text InputField(int x, int y, const Text& initial, int maxLen, int cursorPos, const Text& exitKeys, Text& keyResult);

// Where a caller hooks in per-field behaviour (the input front end of data entry):
// each typed run passes through the filter before it is inserted; the filter may
// change it (conversion) or empty it. Null: no filter.
using InputFilter = Text (*)(const Text& typed, int code);
void SetInputFilter(InputFilter filter);
