// Reading tavro's help file: the page table from its header and one page as lines.
// Only the bytes: finding the file, the messages and the window are the viewer's.
// The file is opened and closed within each call.
//
// The file is laid out in 80-byte blocks. Its header begins with decimal numbers
// separated by white space: the page count n, then n + 1 block numbers t[1] ... t[n + 1]
// (t[1] is where page 1 starts, t[k + 1] where page k + 1 would start), all 16-bit.
// Page k fills blocks t[k] ... t[k + 1] - 1.
#pragma once
#include <array>
#include <string>

constexpr int kHelpMaxPages = 100;    // room in the page table
constexpr int kHelpBlockSize = 80;
constexpr int kHelpLineSlots = 101;   // the last one stays empty: a menu's end marker
constexpr int kHelpLastFilledSlot = 100;
constexpr int kHelpSlotBytes = 70;    // bytes kept of a line

enum HelpReadStatus {
  kHelpReadOk = 0,
  kHelpNotFound,  // the file cannot be opened
  kHelpBroken,    // the header or the page's blocks are not what the table says
};

struct HelpIndex {
  int pageCount = 0;  // n, 0 ... kHelpMaxPages
  // pageStart[k]: the first block of page k for k = 1 ... n; pageStart[n + 1]: the
  // block just after page n. pageStart[0] is not used.
  std::array<int, kHelpMaxPages + 2> pageStart{};
};

struct HelpPage {
  // line[i]: slot i, i = 1 ... kHelpLineSlots, each at most kHelpSlotBytes bytes of
  // Shift-JIS. line[0] is not used. A page's "/P" line (with its "@" fill) is among
  // them; HelpPageLineCount tells where the shown lines end.
  std::array<std::string, kHelpLineSlots + 1> line;
};

// Reads n and the page table. kHelpBroken when a number is missing or not a decimal
// number, lies outside 16 bits, or n is below 0 or above kHelpMaxPages.
HelpReadStatus ReadHelpIndex(const std::string& hostPath, HelpIndex& index);

// Reads page `page` (1 ... index.pageCount) into the slots: a CR moves on to the next
// slot (never beyond slot 100, whose line then takes the rest), LF is dropped, and a
// slot keeps its first kHelpSlotBytes bytes. kHelpBroken for a page outside the table,
// a table running backwards, or blocks missing from the file; the slots then hold
// what could be read.
HelpReadStatus ReadHelpPage(const std::string& hostPath, const HelpIndex& index, int page,
                            HelpPage& out);

// The number of lines before the first line that begins with "/P" (all 100 filled
// slots when there is none).
int HelpPageLineCount(const HelpPage& page);
