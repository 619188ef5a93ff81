// The character screen: direct writes into the planes, attributes and colour
// slots, rectangle operations, the line mode, the cursor and the clock.
#pragma once
#include <cstdint>

#include "ui/help_pages.h"
#include "ui/text_ops.h"

// Screen state read by every screen.
extern int screenRows;   // 19/20 or 24/25: the rows the program draws on
extern int promptBase;   // ((screenRows + 1) div 5) * 5 - 2
extern int startRows;    // screenRows at start, restored at exit
extern int helpPage;     // the help page the HELP key opens (a HelpPageNumber)
extern bool helpLocked;
extern bool clockOff;
extern bool insertMode;  // the input field's insert mode, one for the whole run
extern uint8_t startAttr;  // N: the attribute console writes had at start
extern Text tmpDirectory;  // the directory of the environment variable TMP

// The ColourSlots 0..13 (set by TAVSET.INI; defaults derived from N).
extern uint8_t colourSlot[14];
// Graphics colour depth detected when graphics were opened: 8 or 16.
extern int colourDepth;

void PutText(int x, int y, const Text& text);
void SetAttr(uint8_t attribute);

// BlockOp and its six operations.
enum BlockOpCode { kScrollUp = 1, kScrollDown = 2, kFillChar = 5, kFillAttr = 6, kSaveToBackPage = 7, kRestoreFromBackPage = 8 };
void BlockOp(int x1, int y1, int x2, int y2, int op, int value);
inline void FillChar(int x1, int y1, int x2, int y2, int code) { BlockOp(x1, y1, x2, y2, kFillChar, code); }
inline void FillAttr(int x1, int y1, int x2, int y2, int attr) { BlockOp(x1, y1, x2, y2, kFillAttr, attr); }
inline void SaveToBackPage(int x1, int y1, int x2, int y2) { BlockOp(x1, y1, x2, y2, kSaveToBackPage, 0); }
inline void RestoreFromBackPage(int x1, int y1, int x2, int y2) { BlockOp(x1, y1, x2, y2, kRestoreFromBackPage, 0); }
inline void ScrollUp(int x1, int y1, int x2, int y2, int n) { BlockOp(x1, y1, x2, y2, kScrollUp, n); }
inline void ScrollDown(int x1, int y1, int x2, int y2, int n) { BlockOp(x1, y1, x2, y2, kScrollDown, n); }

void ClearWorkArea(int n);
void SetLineMode(int r);
void SetCursorShape(int kind);
int CursorShape();
void ShowClock();
// Called each time the clock shows a new second (nullptr: nothing): a screen that
// shows what changes by itself (the main menu's target line) looks again.
void SetClockTick(void (*tick)());
