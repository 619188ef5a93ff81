// Pop-up windows: the stack of saved rectangles and the attribute-line frames.
#pragma once
#include "ui/text_ops.h"

constexpr int kSaveStackEntries = 10;
constexpr int kSaveStackCells = 4000;

// Pushes the rectangle widened for a window frame. False (and nothing saved) when
// the stack has no room for it; the RestoreRect that belongs to it then restores
// nothing, so the other pop-ups stay matched.
bool SaveRect(int x1, int y1, int x2, int y2);
void RestoreRect();
void ResetSaveStack();
int SaveStackDepth();   // entries in use

void OpenWindow(int x1, int y1, int x2, int y2, const Text& title, const Text& keyLine, int style);
