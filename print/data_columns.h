// The layout of the data printout: how many items stand side by side, and how a
// name or an answer is fitted into its column.
#pragma once
#include "ui/text_ops.h"

// Items per block for a printer width and a data width: the record number takes
// 10 columns and every item its width and one blank. 0 (or less) when not even
// one item fits.
int ColumnsPerBlock(int printerWidth, int dataWidth);
// An item name for the header: cut to width bytes, one byte less where the cut
// would split a double-byte character.
Text HeaderName(const Text& name, int width);
// An answer fitted to width bytes: a longer one is cut and marked "<", or "_<"
// where the cut falls between the two bytes of a character.
Text FitAnswer(const Text& answer, int width);
// The text padded with blanks to width bytes (never cut).
Text PadRight(const Text& text, int width);
