// Start-up and shut-down of the screen.
#pragma once
#include "ui/text_ops.h"

void ScreenStartup(const Text& builtInName);
void ScreenInit();
// Restores the screen, the keys and the input front end and ends the program.
[[noreturn]] void ScreenExit(int mode, int exitCode = 0);
