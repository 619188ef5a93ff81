#include "pagebind/page_scan.h"

#include "pagebind/source_text.h"

PageScanStatus ScanPages(const std::vector<std::string>& lines, PageTable& table) {
  table.pageEnd.clear();
  long offset = 0;
  int pageLines = 0;
  long pageBytes = 0;
  for (const std::string& line : lines) {
    long length = static_cast<long>(line.size());
    if (length > kMaxLineBytes) return kScanLineTooLong;
    offset += length + 2;
    if (++pageLines > kMaxPageLines) return kScanPageTooLong;
    pageBytes += length;
    if (IsPageEndLine(line)) {
      if (static_cast<int>(table.pageEnd.size()) == kMaxPages) return kScanTooManyPages;
      table.pageEnd.push_back(offset);
      pageLines = 0;
      pageBytes = 0;
    }
  }
  if (table.pageEnd.empty()) return kScanNoPageEnd;
  // Empty lines after the last page are dropped; anything else there was meant to be
  // a page that lacks its end.
  if (pageBytes > 0) return kScanTextAfterLastPage;
  return kScanOk;
}
