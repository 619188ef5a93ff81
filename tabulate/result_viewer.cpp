/*
 * Shows a result file as scrolling text and its simple tabulation blocks as bar charts.
 * ViewResultFile loads the whole file into a Viewer, whose lines and blocks stay unchanged while
 * it runs. Run is the key loop of the text view; F1 hands the block at the top line to Chart,
 * which has a key loop of its own and on leaving sets top to the block last shown. Block positions
 * are indexes into lines, so both must come from the same load.
 */
#include "tabulate/result_viewer.h"

#include <algorithm>

#include "core/environment.h"
#include "core/error_report.h"
#include "core/text_file.h"
#include "platform/dos_paths.h"
#include "platform/graphics_plane.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "tabulate/result_blocks.h"
#include "tabulate/result_listing.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/listing_viewer.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kHelpPage = 91;
constexpr int kLeft = 2, kRight = 79, kTop = 4;
// Both edge columns count: 79 - 2 + 1 gives 78 cells.
constexpr size_t kWidth = kRight - kLeft + 1;
constexpr int kGuide = 16;
constexpr size_t kShiftColumns = 8;
// The bars are drawn in the graphics plane behind blank cells, as the panels
// are: a terminal that shows the plane in pixels draws them as such, one that
// shows it through the cells gets cells of the bar's colour (cyan).
constexpr int kBarColour = 5;

// A bar over the cells x1..x2 of row y, a pixel row short of the row's edges so
// that bars of rows one under the other stay apart.
void DrawBar(int x1, int x2, int y) {
  const int h = RowHeight();
  GrSetSolidFill(kBarColour);
  // Cells count from 1 and pixels from 0, with 8 pixels to a cell across. Cells 3 to 5 give x 16
  // to 39; row 4 at a height of 16 gives y 49 to 62, inside the row's 48 to 63.
  GrBar(8 * (x1 - 1), (y - 1) * h + 1, 8 * x2 - 1, y * h - 2);
}

int BottomRow() { return screenRows - 2; }
// With 25 screen rows the bottom row is 23, which leaves 20 rows for text.
int Rows() { return BottomRow() - kTop + 1; }

bool IsCsv(const Text& path) {
  const int dot = FindLast(".", path);
  // FindLast counts from 1 and gives 0 for no dot: in RESULT.CSV the dot is at 7, so the text from
  // index 6 is compared. A dot in a directory name does no harm, as the rest of the path then
  // follows it.
  return dot > 0 && ChangeCase(path.substr(static_cast<size_t>(dot - 1)), 0) == ".CSV";
}

struct Viewer {
  Text path;
  bool csv = false;
  std::vector<Text> lines;
  std::vector<ChartBlock> blocks;
  size_t top = 0, column = 0;

  size_t Widest() const {
    size_t w = 0;
    for (const Text& l : lines) w = std::max(w, l.size());
    return w;
  }
  // The highest top that still fills the window: 30 for 50 lines in 20 rows. The comparison comes
  // first because the unsigned difference would wrap round for a short file.
  size_t LastTop() const { return lines.size() > static_cast<size_t>(Rows()) ? lines.size() - Rows() : 0; }

  void Frame() {
    OpenWindow(kLeft, kTop, kRight, BottomRow(), " 集計結果 : " + path + " ", "", 1);
  }
  void Status(const Text& text) {
    PutText(1, 2, Text(80, ' '));
    // The text is set flush with column 80: 10 bytes begin at column 71. The row is blanked first,
    // since the text before may have been longer.
    PutText(81 - static_cast<int>(std::min<size_t>(text.size(), 79)), 2, CutText(text, 79));
  }

  void DrawText() {
    for (int r = 0; r < Rows(); ++r) {
      const size_t i = top + static_cast<size_t>(r);
      // Rows past the end of the file are written as blanks, so nothing of the previous page stays
      // there.
      PutText(kLeft, kTop + r, i < lines.size() ? ListingColumns(lines[i], column, kWidth) : Text(kWidth, ' '));
    }
    const size_t last = std::min(lines.size(), top + static_cast<size_t>(Rows()));
    Status("行 " + IntToText(static_cast<int64_t>(lines.empty() ? 0 : top + 1), 0) + "-" +
           IntToText(static_cast<int64_t>(last), 0) + " / " + IntToText(static_cast<int64_t>(lines.size()), 0) +
           "   桁 " + IntToText(static_cast<int64_t>(column + 1), 0) + " ");
  }

  // The block the chart shows: the one at the top line, else the next one, else
  // the last before it.
  int BlockAtTop() const {
    // The blocks stand in file order, so the first one that ends at or below top either holds that
    // line or is the next one down.
    for (size_t b = 0; b < blocks.size(); ++b)
      if (blocks[b].lastLine >= top) return static_cast<int>(b);
    return blocks.empty() ? -1 : static_cast<int>(blocks.size()) - 1;
  }

  void Chart(int b);
  void Run();
};

// One block as bars: the label column, the bar, the count and the percentage.
void Viewer::Chart(int b) {
  size_t first = 0;
  for (;;) {
    const ChartBlock& block = blocks[static_cast<size_t>(b)];
    Frame();
    RepaintPanels();   // the bars of the page shown before go
    size_t labelWidth = 4, countWidth = 1;
    int64_t most = 0;
    bool percents = false;
    // Widths and the largest count are taken over all rows of the block, not just the visible
    // ones, so the scale and the columns do not shift while scrolling.
    for (const ChartRow& r : block.rows) {
      labelWidth = std::max(labelWidth, r.label.size());
      countWidth = std::max(countWidth, std::to_string(r.count).size());
      most = std::max(most, r.count);
      percents = percents || !r.percent.empty();
    }
    labelWidth = std::min<size_t>(labelWidth, 30);
    const size_t tail = 1 + countWidth + (percents ? 8 : 0);
    // With a label width of 10, counts of 3 digits and percentages, tail is 12 and the bar may
    // take 78 - 10 - 2 - 12 = 54 cells. Label, gap, a full bar, 4 cells of count and 9 of
    // percentage then fill the 78 cells exactly.
    const int barWidth = static_cast<int>(kWidth) - static_cast<int>(labelWidth) - 2 - static_cast<int>(tail);
    PutText(kLeft, kTop, CutText(block.title, kWidth));
    PutText(kLeft, kTop + 1, CutText(block.item, kWidth));
    // The title, the item and an empty row take the first three rows of the window.
    const int rowsShown = Rows() - 3;
    for (int r = 0; r < rowsShown; ++r) {
      const size_t i = first + static_cast<size_t>(r);
      if (i >= block.rows.size()) break;
      const ChartRow& row = block.rows[i];
      const int y = kTop + 3 + r;
      Text label = CutText(row.label, labelWidth);
      label.resize(labelWidth, ' ');
      const int bar = BarLength(row.count, most, barWidth);
      PutText(kLeft, y, label);
      if (bar > 0) DrawBar(kLeft + static_cast<int>(labelWidth) + 1, kLeft + static_cast<int>(labelWidth) + bar, y);
      Text numbers = " " + IntToText(row.count, static_cast<int>(countWidth));
      // The percentage is set right in 6 cells, "34.5" getting two blanks. The min keeps the
      // unsigned length from wrapping when the text is longer.
      if (!row.percent.empty()) numbers += " " + Text(6 - std::min<size_t>(6, row.percent.size()), ' ') + row.percent + "％";
      PutText(kLeft + static_cast<int>(labelWidth) + 1 + bar, y, numbers);
    }
    Status("グラフ " + IntToText(b + 1, 0) + " / " + IntToText(static_cast<int64_t>(blocks.size()), 0) + "  " +
           IntToText(static_cast<int64_t>(block.rows.size()), 0) + " 行 ");
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();   // a function key's letter
    const size_t lastFirst = block.rows.size() > static_cast<size_t>(rowsShown) ? block.rows.size() - rowsShown : 0;
    if (code == kKeyDown || code == 24) first = std::min(first + 1, lastFirst);
    else if (code == kKeyUp || code == 5) first = first > 0 ? first - 1 : 0;
    else if (code == kKeyRollUp) {
      // The comma joins both steps under the one condition: at the last block neither the block
      // nor the scroll position changes.
      if (b + 1 < static_cast<int>(blocks.size())) ++b, first = 0;
    } else if (code == kKeyRollDown) {
      if (b > 0) --b, first = 0;
    } else if (code == 27 || code == kKeyF1) {
      // The text view goes on at the block that was shown.
      top = std::min(blocks[static_cast<size_t>(b)].firstLine, LastTop());
      break;
    }
  }
  // Drawing the frame and the panels again takes the bars away before the text returns.
  Frame();
  RepaintPanels();
}

void Viewer::Run() {
  const int shape = CursorShape();
  SetCursorShape(0);
  // The screen below is saved before the frame covers it. The end of the method gives back the
  // panel, the rectangle, the key guide and the cursor shape taken here.
  SaveRect(kLeft, kTop, kRight, BottomRow());
  ShowKeyGuide(kGuide, 1);
  Frame();
  PushPanel(kLeft, kTop, kRight, BottomRow());
  for (;;) {
    helpPage = kHelpPage;
    DrawText();
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();   // a function key's letter
    const size_t page = static_cast<size_t>(Rows());
    if (code == kKeyDown || code == 24) top = std::min(top + 1, LastTop());
    else if (code == kKeyUp || code == 5) top = top > 0 ? top - 1 : 0;
    else if (code == kKeyRollUp) top = std::min(top + page, LastTop());
    else if (code == kKeyRollDown) top = top > page ? top - page : 0;
    else if (code == kKeyRight || code == 4) {
      // Moves on only while some line reaches past the right edge. With a widest line of 100
      // bytes, column goes 0, 8, 16, 24 and stops, as 24 + 78 covers it.
      if (column + kWidth < Widest()) column += kShiftColumns;
    } else if (code == kKeyLeft || code == 19) {
      column = column > kShiftColumns ? column - kShiftColumns : 0;
    } else if (code == kKeyHomeClr) {
      top = column = 0;
    } else if (code == kKeyShiftHome) {
      top = LastTop();
    } else if (code == 27 || code == kKeyF10) {
      break;
    } else if (code == kKeyF1) {
      const int b = BlockAtTop();
      // Chart indexes blocks without a test of its own, so a file with no blocks has to be caught
      // here.
      if (b < 0) {
        char mode = 'W';
        AskKey("グラフにできる単純集計の結果がありません。", mode);
        continue;
      }
      Chart(b);
    }
  }
  PopPanel();
  RepaintPanels();
  RestoreRect();
  ShowKeyGuide(0, 1);
  PutText(1, 2, Text(80, ' '));
  SetCursorShape(shape);
}

}  // namespace

void ViewResultFile(const Text& path) {
  Viewer v;
  v.path = path;
  v.csv = IsCsv(path);
  std::string bytes;
  if (!FileExists(path) || ReadWholeFile(path, bytes) != 0) {
    ReportError(kMsg3FileNotFound, 'W', path);
    return;
  }
  v.lines = ResultFileLines(bytes);
  v.blocks = ChartBlocksOf(v.lines, v.csv);
  v.Run();
}

void ResultViewer() {
  ClearRows(2, screenRows - 2);
  const Text& last = LastResultFile();
  // The last result may have been deleted or renamed since its run, so it is used only if it still
  // exists.
  ViewResultFile(!last.empty() && FileExists(last) ? last : Environment.dataDirectory + "RESULT.TXT");
}
