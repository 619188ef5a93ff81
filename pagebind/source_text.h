// The help author's text as lines. A line ends at CR LF, at a lone CR or at a lone
// LF: the texts come from DOS editors as well as from Linux ones, and every line is
// written back with CR LF, so the page arithmetic (line bytes + 2) holds either way.
// The end of the file ends the last line; a final line end adds no empty line.
#pragma once
#include <string>
#include <vector>

constexpr int kMaxLineBytes = 70;     // half-width columns; a double-byte character counts 2
constexpr int kMaxPageLines = 100;    // counting the "/P" line
constexpr int kMaxPages = 100;        // the viewer's page table holds no more

std::vector<std::string> SplitSourceLines(const std::string& bytes);

// True when some line of the text is longer than kMaxLineBytes.
bool HasOverlongLine(const std::vector<std::string>& lines);

// A page ends with a line whose first two bytes are "/P".
bool IsPageEndLine(const std::string& line);
