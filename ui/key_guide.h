// The function-key guide on the row above the status line, and row clearing.
#pragma once

void ShowKeyGuide(int kind, int rowOffset);
void ClearRows(int row, int count);
