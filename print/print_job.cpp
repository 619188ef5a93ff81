#include "print/print_job.h"

#include "platform/display.h"
#include "platform/keyboard.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/printer_output.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

void (*gObserver)() = nullptr;

}  // namespace

void OpenPrintWindow(int bottom) {
  SaveRect(6, 10, 70, bottom);
  OpenWindow(6, 10, 70, bottom, "", "", 1);
  PushPanel(6, 10, 70, bottom);
}

void ClosePrintWindow() {
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

uint8_t ReadPrintKey(bool& esc) {
  int code = 0;
  Text keyText;
  uint8_t ch = 0;
  ReadKeyCode(code, keyText, ch);
  // A function key leaves its letter behind; it must not count as a key of
  // the printout that follows. Keys typed after it stay waiting.
  TakeKeyRest();
  esc = (code & ~(kKeyShift | kKeyCtrl)) == 27;
  return ch;
}

bool PrintLine(const Text& text) { return PrintText(text + "\r\n"); }

bool PrintoutStopped() {
  if (gObserver) gObserver();
  ShowClock();
  RefreshScreen();
  return EscPending();
}

void EndPrintout() {
  // The closing string is a printer code like the others: its bytes go out as
  // they are written in the settings.
  PrinterOut(InstallSettings.printerCode[9]);
  PrinterClose();
}

void SetPrintStepObserver(void (*observer)()) { gObserver = observer; }
