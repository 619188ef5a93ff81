// A fixed list of lines in a window, scrolled line by line until ESC.
#pragma once
#include <vector>

#include "ui/text_ops.h"

// Lines are numbered from 1 (lines[0] is line 1) and end at the first empty line
// or at the end of the vector; an empty line inside a text is written as " ".
void TextViewer(int x, int y, int width, int height, const std::vector<Text>& lines, const Text& title);
