// The screen pieces the repair options share: their window and the choice of the
// answer file that jobs 1 to 3 work on.
#pragma once
#include "ui/text_ops.h"

// Columns 3 to 76, rows 8 to screenRows - 3, no title.
void OpenRepairWindow();
void CloseRepairWindow();
// Blanks the inside of one row of the window.
void BlankRepairRow(int y);

// Rows 9 to 11: the job's description and note and the request to choose; then
// the file selector on *.ANS and row 13's question. The chosen full path, or
// empty when the job ends (no choice, no "Y", or the file gone: error 3).
Text ChooseAnswerFile(const Text& description, const Text& note);
