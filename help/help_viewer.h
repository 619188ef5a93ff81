// The help viewer: the page of the current screen, opened by the HELP key.
// The help file is found, its header read and each page loaded afresh every time;
// nothing stays open between calls.
#pragma once
#include "help/help_file.h"
#include "ui/text_ops.h"

// Opens the viewer on `page` and returns when the user leaves it, with the screen
// under it put back. Page 0 (no help for this screen) or a page the file does not
// hold does nothing.
void ShowHelp(int page);

// The help file's DOS path: programName + ".HLP" in homeDir when it is there, else
// the same name in programDirectory, else in the installed data folder; the one
// in programDirectory when none is there.
Text HelpFileName();

// Finds the help file and reads its page table. Tells the user (one second) when
// the file is missing or its header is broken, and returns false then.
bool OpenHelpIndex(HelpIndex& index);

// Reads page `page` of the file OpenHelpIndex opened into the line slots. False
// when the file no longer holds the page the table promised; the slots then hold
// what could be read.
bool LoadHelpPage(int page, const HelpIndex& index, HelpPage& lines);

// Text on the viewer's title row (row), from column 34: the page counter and the
// loading notice. The side lines of windows underneath that cross the row stop at
// the text, so none stands as a bar between its words.
void ShowOnTitleRow(int row, const Text& text);
