// A listing of any length shown in a window that scrolls both ways: down and up
// by lines and pages, left and right by columns for lines wider than the window.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "ui/text_ops.h"

// The lines a listing shows: how many, the widest (in bytes), and line i (from 0,
// Shift-JIS, without its line end).
struct ListingLines {
  size_t count = 0;
  size_t widest = 0;
  std::function<Text(size_t)> line;
};

// Shows the lines under the title, the key line in the window's bottom row, until
// ESC or one of the endKeys (key codes as ReadKeyCode gives them, e.g. 13 for
// RETURN). The key that ended it.
int ShowListing(const Text& title, const Text& keyLine, const ListingLines& lines, const std::vector<int>& endKeys);
int ShowListing(const Text& title, const Text& keyLine, const std::vector<Text>& lines,
                const std::vector<int>& endKeys);
// A listing file of CR LF lines (DOS path), read as the window comes to its
// lines: only where each line starts is held, so a listing of millions of lines
// costs eight bytes a line. -1 when the file cannot be read.
int ShowListingFile(const Text& title, const Text& keyLine, const Text& path, const std::vector<int>& endKeys);

// The columns [first, first + width) of a line (a column is a byte): a double-byte
// character cut by either edge shows as a blank, so nothing shifts.
Text ListingColumns(const Text& line, size_t first, size_t width);
