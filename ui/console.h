// The console stream and the keyboard as the program talks to them: text written
// at the cursor with the console attribute, escape sequences interpreted as the
// machine's console driver does, short waits and the buzzer, keyboard buffer
// operations. Before the screen is taken over, console output goes to the host's
// standard output in the terminal's charset.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keyboard.h"
#include "ui/text_ops.h"

void ConsoleOut(const Text& text);           // print-string: stops at "$"
void SetConsoleColour(uint8_t attribute);
void ConsoleGotoXY(int column, int row);

// The console library: cursor, write at the cursor, attribute.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void ConsoleWrite(const Text& text);         // writes every byte (no "$" rule)
void ConsoleWriteLine(const Text& text);     // text, CR, LF
void ClrEol();

// True once the screen belongs to the program (ScreenInit); before that console
// output goes to stdout.
void SetConsoleOnScreen(bool on);
bool ConsoleOnScreen();

// PollKey, ReadRawKey and TakePendingKeys are the keyboard's own.
// Drops every key typed ahead. Keys that arrive together are otherwise all kept:
// this stands only before a question whose answer deletes, replaces or empties
// data (so that a paste never answers it) and at the program's end.
void FlushKeys();
void Beep(int count);
void WaitSeconds(int n);
