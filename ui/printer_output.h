// The byte path to the printer: raw codes, Shift-JIS text as JIS inside the
// printer's double-byte mode, and the printer check with its blinking notice.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// Where an installed program's default printer file (PRINTER.OUT) goes: the data
// folder, which the Environment above ui holds; start-up names the function that
// tells it. Until then, and for a copy in a folder of its own, the program's folder.
void SetPrinterDataFolder(const Text& (*dataFolder)());
// Sends the bytes unchanged. False when the user gave up waiting for a printer
// that is not ready (ESC during the wait), or when the printer can never take
// them (reported at once: a command that ended, a path that cannot be
// written); the caller then stops printing.
bool PrinterOut(const Text& codes);
// Sends the text with double-byte characters in JIS form between the mode codes
// PCODE1 and PCODE2. False as for PrinterOut.
bool PrintText(const Text& text);
// The JIS X 0208 code of a two-byte Shift-JIS character (first byte high).
uint16_t JisOf(uint8_t lead, uint8_t trail);
// Sends PCODE0 while "プリンターチェック" blinks on the bottom row. False when the
// user left the wait with ESC.
bool PrinterCheck();
// Ends a printout: flushes and closes the sink (a pipe's command is waited for,
// and reported when it fails).
void PrinterClose();
// A line of the printout that a sink laying out pages of its own (PDF) repeats
// at the top of each new page; empty ends it. What reaches a printer is the same.
void PrinterHeading(const Text& line);
