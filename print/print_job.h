// What the definition and the data printout share: their window, lines to the
// printer, the ESC that stops a printout between two items or records, and the
// closing string that ends every printout.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// The window both printouts talk through, from column 6, row 10 to column 70,
// row `bottom`; closed with the screen under it put back.
void OpenPrintWindow(int bottom);
void ClosePrintWindow();

// One key as the printouts ask for it: its character, esc = it was ESC. What
// was typed ahead with it is dropped.
uint8_t ReadPrintKey(bool& esc);

// The text and CR LF. False once the user has given up on a printer that is not
// ready: nothing more of this printout reaches it.
bool PrintLine(const Text& text);
// Refreshes the clock and the screen; true when ESC is waiting. Other keys typed
// during a printout mean nothing and are dropped.
bool PrintoutStopped();
// Sends the printer's closing string and ends the printout: every way out of a
// printout goes through here once its printer check has been made.
void EndPrintout();

// Tests: called before every ESC check of a printout.
void SetPrintStepObserver(void (*observer)());
