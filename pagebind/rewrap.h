// Cutting over-long lines of the help author's text into lines of at most `width`
// bytes, keeping double-byte characters whole. No Japanese line-break rules.
#pragma once
#include <string>

constexpr int kMinRewrapWidth = 2;    // a cut before a lead byte must still leave a byte
constexpr int kMaxRewrapWidth = 254;  // a line was a 255-byte text; wider makes no sense

// The text rewrapped, every line ended with CR LF. A long line becomes pieces of
// `width` bytes, or width - 1 where the cut would split a double-byte character;
// the bytes after a cut start the next piece. Pre: kMinRewrapWidth <= width.
std::string RewrapText(const std::string& source, int width);
