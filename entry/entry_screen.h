// The entry screen: banner, key guide, the item window and the ID line, laid out
// for the design's line mode (20 or 25 rows).
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// Switches to Definition.entryRows and draws the whole screen, with the window's
// raised panel when Environment.entryBackground is 1.
void DrawEntryScreen();
// Row 2 after the window title: "[ ID = n ]".
void WriteIdLine(int32_t recordId);
// Label and answer of an item on one row of the window.
void WriteItemRow(int item, int row);
// Blanks the characters inside the window.
void BlankItemRows();

// The window's item rows are 3 .. LastItemRow(); one item each.
inline int FirstItemRow() { return 3; }
int LastItemRow();
int ItemRowsShown();
// Where the answer field stands and how wide it is.
int AnswerColumn();
int AnswerWidth();
// What the field shows of a stored answer: cut to the field's width as the input
// field cuts it, trailing spaces gone.
Text AnswerAsShown(const Text& answer);
