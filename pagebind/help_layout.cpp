#include "pagebind/help_layout.h"

#include <cstdio>

#include "pagebind/instruction_lines.h"
#include "pagebind/source_text.h"

namespace {

// Filling to the next boundary always adds at least one "@": a whole block of them
// when the bytes already end on a boundary, so every "/P" line carries its fill.
int FillToBoundary(long bytes) { return kHelpBlockBytes - static_cast<int>(bytes % kHelpBlockBytes); }

void PutNumberLine(std::string& out, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8ld\r\n", value);
  out += text;
}

}  // namespace

HelpLayout LayoutHelpFile(const PageTable& table) {
  HelpLayout layout;
  layout.pageCount = static_cast<int>(table.pageEnd.size());
  layout.headerBytes = (layout.pageCount + 2L) * kNumberLineBytes +
                       kInstructionLineCount * (kInstructionLineBytes + 2L) + 2;
  layout.headerFill = FillToBoundary(layout.headerBytes);
  long shift = layout.headerBytes + layout.headerFill;  // where text offsets land in the file
  layout.firstBlock = shift / kHelpBlockBytes;
  for (long end : table.pageEnd) {
    int fill = FillToBoundary(end + shift);
    layout.pageFill.push_back(fill);
    layout.nextBlock.push_back((end + shift + fill) / kHelpBlockBytes);
    shift += fill;
  }
  return layout;
}

std::string ComposeHelpFile(const std::vector<std::string>& lines, const HelpLayout& layout) {
  std::string out;
  PutNumberLine(out, layout.pageCount);
  PutNumberLine(out, layout.firstBlock);
  for (long block : layout.nextBlock) PutNumberLine(out, block);
  for (const char* line : kInstructionLines) {
    out += line;
    out += "\r\n";
  }
  out.append(static_cast<size_t>(layout.headerFill), '@');
  out += "\r\n";
  size_t page = 0;
  for (const std::string& line : lines) {
    if (page == layout.pageFill.size()) break;
    out += line;
    if (IsPageEndLine(line)) {
      out.append(static_cast<size_t>(layout.pageFill[page]), '@');
      ++page;
    }
    out += "\r\n";
  }
  return out;
}
