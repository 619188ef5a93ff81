/*
 * Shows lines of text in a window that scrolls by rows and columns until ESC or one of the
 * caller's end keys is pressed, and returns that key's code. A vector of lines and a file are both
 * turned into a ListingLines, which holds a count, the widest line and a function that fetches
 * line i, and the same key loop runs over it. For a file only the line offsets are kept in memory;
 * a line is read when it is drawn, so the file stays open until the loop ends.
 */
#include "ui/listing_viewer.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kLeft = 2, kRight = 79, kTop = 4;
constexpr size_t kWidth = kRight - kLeft + 1;
// A step sideways: wide enough that a long value is read in a few presses.
constexpr size_t kColumnStep = 8;

int TextRows() { return screenRows - 3 - kTop + 1; }   // the window's last row holds the key line

struct View {
  const ListingLines& lines;
  size_t top = 0, column = 0;

  size_t Rows() const { return static_cast<size_t>(TextRows()); }
  size_t LastTop() const { return lines.count > Rows() ? lines.count - Rows() : 0; }
  // Rounded up to a whole step so the column stays a multiple of 8: widest 100 leaves 22 columns
  // beyond the 78 shown, which gives 24.
  size_t LastColumn() const {
    return lines.widest > kWidth ? (lines.widest - kWidth + kColumnStep - 1) / kColumnStep * kColumnStep : 0;
  }

  void Draw() const {
    for (size_t r = 0; r < Rows(); ++r) {
      const size_t i = top + r;
      PutText(kLeft, kTop + static_cast<int>(r),
              i < lines.count ? ListingColumns(lines.line(i), column, kWidth) : Text(kWidth, ' '));
    }
    // Where the window stands, on the row under it.
    const size_t last = std::min(lines.count, top + Rows());
    Text where = "行 " + IntToText(static_cast<int64_t>(lines.count == 0 ? 0 : top + 1), 0) + "-" +
                 IntToText(static_cast<int64_t>(last), 0) + " / " + IntToText(static_cast<int64_t>(lines.count), 0) +
                 "  桁 " + IntToText(static_cast<int64_t>(column + 1), 0) + " ";
    PutText(1, screenRows - 1, Text(80, ' '));
    PutText(81 - static_cast<int>(std::min<size_t>(where.size(), 79)), screenRows - 1, CutText(where, 79));
  }
};

}  // namespace

// Columns are bytes. The walk starts at the line's beginning, because a byte in the middle does
// not tell whether it is a lead or a trail byte. The result has exactly width bytes, so drawing it
// wipes what stood there.
Text ListingColumns(const Text& line, size_t first, size_t width) {
  Text out;
  size_t i = 0;
  auto charBytes = [&line](size_t at) {
    return sjis::IsLead(static_cast<uint8_t>(line[at])) && at + 1 < line.size() ? size_t{2} : size_t{1};
  };
  while (i < line.size() && i < first) i += charBytes(i);
  if (i > first) out += ' ';   // the second half of a character cut by the left edge
  while (i < line.size() && out.size() < width) {
    const size_t n = charBytes(i);
    // A double-byte character that would cross the right edge is left out whole; the padding fills
    // its column.
    if (out.size() + n > width) break;
    out.append(line, i, n);
    i += n;
  }
  out.resize(width, ' ');
  return out;
}

int ShowListing(const Text& title, const Text& keyLine, const std::vector<Text>& lines,
                const std::vector<int>& endKeys) {
  ListingLines source;
  source.count = lines.size();
  for (const Text& l : lines) source.widest = std::max(source.widest, l.size());
  source.line = [&lines](size_t i) { return lines[i]; };
  return ShowListing(title, keyLine, source, endKeys);
}

int ShowListingFile(const Text& title, const Text& keyLine, const Text& path, const std::vector<int>& endKeys) {
  DosFile f;
  if (DosOpen(path, kDosRead, f) != 0) return -1;
  // Where each line starts; the file's size closes the last one.
  std::vector<int64_t> starts;
  std::vector<char> block(64 * 1024);
  int64_t at = 0, lineStart = 0;
  size_t widest = 0;
  for (;;) {
    size_t got = 0;
    if (DosRead(f, block.data(), block.size(), &got) != 0) {
      DosClose(f);
      return -1;
    }
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      if (block[i] != '\n') continue;
      starts.push_back(lineStart);
      widest = std::max(widest, static_cast<size_t>(at + static_cast<int64_t>(i) - lineStart));
      lineStart = at + static_cast<int64_t>(i) + 1;
    }
    at += static_cast<int64_t>(got);
  }
  // A last line without a newline. After a final newline lineStart equals at and no empty line is
  // added. "ab" CR LF "cd" gives the offsets 0 and 4 and the closing 6.
  if (lineStart < at) {
    starts.push_back(lineStart);
    widest = std::max(widest, static_cast<size_t>(at - lineStart));
  }
  starts.push_back(at);
  ListingLines source;
  source.count = starts.size() - 1;
  source.widest = widest;
  source.line = [&](size_t i) {
    Text line(static_cast<size_t>(starts[i + 1] - starts[i]), '\0');
    size_t got = 0;
    // A line that cannot be read is shown blank; the viewer goes on.
    if (DosSeek(f, starts[i]) != 0 || DosRead(f, line.data(), line.size(), &got) != 0) got = 0;
    line.resize(got);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  };
  int key = ShowListing(title, keyLine, source, endKeys);
  DosClose(f);
  return key;
}

int ShowListing(const Text& title, const Text& keyLine, const ListingLines& lines, const std::vector<int>& endKeys) {
  const int shape = CursorShape();
  SetCursorShape(0);
  const int bottom = screenRows - 2;
  SaveRect(kLeft, kTop, kRight, bottom);
  OpenWindow(kLeft, kTop, kRight, bottom, title, keyLine, 1);
  PushPanel(kLeft, kTop, kRight, bottom);
  View v{lines};
  int code = 0;
  for (;;) {
    v.Draw();
    RefreshScreen();
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    const size_t page = v.Rows();
    // Tested before the moves, so an end key that is also a scrolling key ends the viewer instead.
    if (code == 27 || std::find(endKeys.begin(), endKeys.end(), code) != endKeys.end()) break;
    // top is unsigned, so the steps back compare before they subtract: with a page of 19, top 10
    // goes to 0 instead of wrapping round.
    if (code == kKeyDown || code == 24) v.top = std::min(v.top + 1, v.LastTop());
    else if (code == kKeyUp || code == 5) v.top = v.top > 0 ? v.top - 1 : 0;
    else if (code == kKeyRollUp) v.top = std::min(v.top + page, v.LastTop());
    else if (code == kKeyRollDown) v.top = v.top > page ? v.top - page : 0;
    else if (code == kKeyHomeClr) v.top = v.column = 0;
    else if (code == kKeyShiftHome || code == kKeyHomeClr + kKeyShift) v.top = v.LastTop();
    else if (code == kKeyRight || code == 4) v.column = std::min(v.column + kColumnStep, v.LastColumn());
    else if (code == kKeyLeft || code == 19) v.column = v.column > kColumnStep ? v.column - kColumnStep : 0;
  }
  // This row lies below the rectangle SaveRect kept, so RestoreRect does not clear the position
  // text.
  PutText(1, screenRows - 1, Text(80, ' '));
  PopPanel();
  RepaintPanels();
  RestoreRect();
  SetCursorShape(shape);
  return code;
}
