/*
 * Brings the screen up in two steps and takes it down again. ScreenStartup records what it finds
 * and sets the paths; ScreenInit needs those to read the settings, then sets colours and lines.
 * ScreenExit puts back the recorded state.
 */
#include "ui/screen_life.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/dos_paths.h"
#include "platform/host_process.h"
#include "platform/graphics_plane.h"
#include "platform/screen_dump.h"
#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

void ScreenStartup(const Text& builtInName) {
  insertMode = true;
  helpPage = kHelp0None;
  helpLocked = false;
  clockOff = true;

  // The attribute console writes get when the program starts, and the line count
  // the console has: this console starts white on the background, 25 lines.
  int cx = WhereX(), cy = WhereY();
  // Read before ResetInstallSettings below, which derives the default colours from it.
  startAttr = static_cast<uint8_t>(gScreen.consoleAttr | kAttrShown);
  startRows = gScreen.lineMode - (gScreen.systemKeyLine ? 1 : 0);
  screenRows = startRows < 21 ? 20 : 25;
  promptBase = screenRows - 2;

  if (std::string tmp; HostVariable("TMP", tmp)) tmpDirectory = CutText(DosPathFromEnv(tmp.c_str()), 80);

  SaveFunctionKeys();

  ShowKeyGuide(0, 1);
  // Set first because SetProgramPaths keeps this name when the location gives none, and uses it to
  // look for the .DEF file.
  programName = CutText(builtInName, 8);
  SetProgramPaths(LocateProgram());
  ResetInstallSettings();
  GotoXY(cx, cy);
}

void ScreenInit() {
  // Comes before the settings are read: COLOR lines for graphics slots are reduced modulo 8 when
  // colourDepth is 8.
  InitGraphics();
  ReadInstallSettings();
  CurrentDisplay().UseGraphics(InstallSettings.graphics);
  CheckInputFrontEnd();
  SetAttr(colourSlot[0]);
  SetConsoleColour(colourSlot[0]);
  // SetLineMode ignores other counts, so a LINE0 of 30 is turned into 25 here.
  SetLineMode(InstallSettings.line0 == 19 || InstallSettings.line0 == 20 || InstallSettings.line0 == 24 ||
                      InstallSettings.line0 == 25
                  ? InstallSettings.line0
                  : 25);
  ResetSaveStack();
  ClearPanels();
  PaintBackground();
  clockOff = false;
  DefineProgramKeys();
}

void ScreenExit(int mode, int exitCode) {
  // Taken before the modes below clear anything.
  AppendScreenDump(ScreenDumpPath());
  SetInputMode(5);
  FlushKeys();
  if (mode == 0) {
    GrClear(0);
    GrSetBackground(0);
    SetLineMode(startRows);
  } else if (mode == 1) {
    ClearWorkArea(0);
  } else if (mode == 2) {
    ClearWorkArea(0);
    PaintBackground();
  }
  SetAttr(startAttr);
  SetConsoleColour(startAttr);
  SetCursorShape(1);
  RestoreFunctionKeys();
  // Background 0 clears the screen; 1 and 2 leave the blanked work area.
  CurrentDisplay().CloseAtExit(mode == 0);
  // Static objects are destroyed, but the callers' local objects are not.
  std::exit(exitCode);
}
