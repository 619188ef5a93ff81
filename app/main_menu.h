// The main menu and the loop of main-menu cycles.
#pragma once

// mode 0: draw once without reading keys; mode 1: run until a choice is confirmed
// (selection 1..13) or leaving is (selection 0).
void MainMenu(int& selection, int mode);
void MainLoop(int& selection);
// What dead jobs left of the target set and the work file, put right when they
// are opened (at start-up, and when a menu choice opens another set or work file
// than the last one looked at); a one-second message says so when a job was
// undone.
void PutRightOnOpening();
