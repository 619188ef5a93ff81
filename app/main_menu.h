// The main menu and the loop of main-menu cycles.
#pragma once

// mode 0: draw once without reading keys; mode 1: run until a choice is confirmed
// (selection 1..13) or leaving is (selection 0).
void MainMenu(int& selection, int mode);
void MainLoop(int& selection);
