#include "ui/printer_output.h"

// Not built yet: nothing reaches a printer.
bool PrinterOut(const Text&) { return true; }
bool PrintText(const Text&) { return true; }
uint16_t JisOf(uint8_t, uint8_t) { return 0; }
bool PrinterCheck() { return true; }
void PrinterClose() {}
