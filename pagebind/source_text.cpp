/*
 * Cuts raw bytes into lines without their line ends, and tests such lines for length and for the
 * page-end mark.
 */
#include "pagebind/source_text.h"

std::vector<std::string> SplitSourceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes seen since the last line end
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  // "a\nb" gives two lines, "a\n" one, empty text none.
  if (open) lines.push_back(line);
  return lines;
}

bool HasOverlongLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (static_cast<int>(line.size()) > kMaxLineBytes) return true;
  return false;
}

bool IsPageEndLine(const std::string& line) { return line.size() >= 2 && line[0] == '/' && line[1] == 'P'; }
