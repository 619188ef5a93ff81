// The five repair and conversion options of main-menu entry O. They work on any
// answer file the user names, as plain bytes, without the design.
#pragma once

// Job 1: NAME.PTR built anew from the lines of the chosen NAME.ANS.
void RebuildPointerFile();
// Job 2: every end-of-text mark (1A) taken out of the chosen NAME.ANS.
void RemoveEndMarks();
// Job 3: the blanks and tabs taken out of it, except those after a lead byte.
void RemoveBlanks();
// Job 4: a CSV file converted into an answer file (no pointer file).
void ConvertCsvToAnswers();
// Job 5: the notes on exchanging data with other software.
void ShowExchangeNotes();
