// Where everything lands in the help file. The file is cut into 80-byte blocks so
// that the viewer can seek straight to a page: a header of numbers (page count, the
// header's size in blocks, and for every page the block after it), the instruction
// note, a line of "@" signs filling the header to a block boundary, then the pages,
// each "/P" line padded with "@" signs so that the next page starts on a boundary.
#pragma once
#include <string>
#include <vector>

#include "pagebind/page_scan.h"

constexpr int kHelpBlockBytes = 80;
constexpr int kNumberLineBytes = 10;  // 8-wide decimal and CR LF

struct HelpLayout {
  int pageCount = 0;          // n
  long headerBytes = 0;       // H: the number lines, the note and the "@" line's CR LF
  int headerFill = 0;         // p0: "@" signs on the header's last line
  long firstBlock = 0;        // b0: the header's size in blocks, where page 1 starts
  std::vector<long> nextBlock;  // [k - 1]: the block where page k + 1 would start
  std::vector<int> pageFill;    // [k - 1]: "@" signs appended to page k's "/P" line
};

HelpLayout LayoutHelpFile(const PageTable& table);

// The whole help file: the header for `layout`, then the lines of every page with
// CR LF, the "/P" lines filled. Lines after the last page are left out.
std::string ComposeHelpFile(const std::vector<std::string>& lines, const HelpLayout& layout);
