// The first pass over the help author's text: every rule of lines and pages is
// checked here, before the help file is created, so a refused text leaves no file.
#pragma once
#include <string>
#include <vector>

enum PageScanStatus {
  kScanOk = 0,
  kScanLineTooLong,      // a line over 70 bytes
  kScanPageTooLong,      // a page over 100 lines, its "/P" line counted
  kScanNoPageEnd,        // not one "/P" line in the text
  kScanTextAfterLastPage,  // bytes (not only empty lines) after the last "/P" line
  kScanTooManyPages,     // more than 100 pages
};

struct PageTable {
  // pageEnd[k - 1]: byte offset in the text just after page k's "/P" line, each line
  // counted as its bytes plus 2 for CR LF.
  std::vector<long> pageEnd;
};

PageScanStatus ScanPages(const std::vector<std::string>& lines, PageTable& table);
