/*
 * Turns the command line into an exit setting or a message, and ties two ways of ending the
 * program to that setting.
 */
#include "app/start_up.h"

#include "platform/keyboard.h"
#include "ui/command_line.h"
#include "ui/console.h"
#include "ui/screen_life.h"

uint8_t exitBackground = 0;

bool ReadCommandLine() {
  int count = ParamPieceCount();
  if (count == 0) return true;
  // More than one word, or one without "/" or "-", stands as a blank word: the
  // parameter error below.
  Text first = count > 1 ? Text() : ParamPiece(1);
  Text word;
  // A lone "/" also leaves the word blank and ends in the error.
  if (!first.empty() && (first[0] == '/' || first[0] == '-')) word = ChangeCase(first.substr(1), 0);
  if (!word.empty() && word[0] == '?') {
    ConsoleWriteLine("パラメータ    /?   It" "'s me.");
    ConsoleWriteLine("              /Bn  終了時背景  0:クリア 2:背景色を残す");
    return false;
  }
  if (!word.empty() && word[0] == 'B') {
    // Only the low byte is kept, so 257 becomes 1.
    exitBackground = static_cast<uint8_t>(IntValue(word.substr(1), 0) & 0xFF);
    return true;
  }
  ConsoleWriteLine("パラメータ指定誤り   Use /?");
  return false;
}

namespace {
// Reads exitBackground when it runs, so handlers may be installed before the command line is read.
void ScriptRanOut() { ScreenExit(exitBackground, 3); }
void Terminated() { ScreenExit(exitBackground, 0); }
}  // namespace

void InstallExitHandlers() {
  SetScriptExhaustedHandler(ScriptRanOut);
  SetTerminationHandler(Terminated);
}
