// The function-key guide on the row above the status line, and row clearing.
#pragma once
#include <vector>

#include "ui/text_ops.h"

void ShowKeyGuide(int kind, int rowOffset);
// A guide of a screen's own, drawn as the numbered ones are: the texts of f･1 to
// f･5, `gap` empty segments, the texts of f･6 to f･10.
void ShowKeyGuideTexts(const std::vector<Text>& left, int gap, const std::vector<Text>& right, int rowOffset);
void ClearRows(int row, int count);
