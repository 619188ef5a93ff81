/*
 * Collects the tables of a run in memory and writes them as one workbook at its end.
 * BeginResultWorkbook empties the list and decides whether the run has a workbook; while gActive
 * is false the other steps do nothing. The two Add functions turn a listing or a cross tabulation
 * into a Sheet, with Shift-JIS text converted to UTF-8 on the way in. WriteResultWorkbook lays out
 * each Sheet and ends the collecting.
 */
#include "tabulate/result_workbook.h"

#include <cmath>

#include "core/definition.h"
#include "core/file_ops.h"
#include "core/workbook_file.h"
#include "platform/sjis.h"
#include "tabulate/number_rule.h"
#include "tabulate/result_listing.h"
#include "tabulate/tabulation_setup.h"
#include "ui/settings.h"

namespace {

struct Cell {
  bool number = false;
  double value = 0;
  std::string text;    // UTF-8
  size_t columns = 0;  // the cells the text takes on the screen (its Shift-JIS bytes)
};
Cell TextCell(const Text& sjisText) { return {false, 0, sjis::ToUtf8(sjisText), sjisText.size()}; }
Cell NumberCell(double v) { return {true, v, {}, 0}; }

struct Sheet {
  std::string name;                      // UTF-8
  std::vector<std::vector<Cell>> above;  // titles and notes, a row each
  std::vector<std::string> head;         // the heads of the table's columns
  std::vector<std::vector<Cell>> rows;
  int percentColumn = -1;                // the column of the percentages
  bool chart = false;                    // a bar chart of column 1 by column 0
  std::string chartTitle;
};

bool gActive = false;
std::vector<Sheet> gSheets;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The number a listing value stands for (a count, or a statistic of method 5);
// the columns the result options add after it are not part of it.
bool ValueNumber(const Text& value, double& x) {
  Text first = value.substr(0, value.find('\xFE'));
  return ReadNumber(Trim(first, false), x);
}

// One decimal, rounded: 1 of 3 gives 333.3, then 333, then 33.3. A base of zero or less gives 0
// instead of a division by it.
double Percent(double part, double whole) { return whole > 0 ? std::round(part * 1000.0 / whole) / 10.0 : 0; }

}  // namespace

Text ResultWorkbookPath(const Text& resultFile) { return ReplaceExtension(resultFile, ".XLSX"); }

void BeginResultWorkbook() {
  gSheets.clear();
  gActive = InstallSettings.resultXlsx && OutputToFile();
}

void AddListingSheet(const std::vector<std::string>& listingLines) {
  if (!gActive) return;
  Sheet sheet;
  int64_t empty = 0;
  // Set at the heading row of the table. Lines with a value go above the table until then and
  // become its rows afterwards.
  bool table = false;
  for (const std::string& line : listingLines) {
    Text label, value;
    SplitListingLine(line, label, value);
    const Text shown = Trim(label, false);
    double x = 0;
    const bool hasValue = line.find(kValueMark) != std::string::npos;
    if (!hasValue) {
      sheet.above.push_back({TextCell(shown)});
      // "項目 3)性別" names the sheet and the chart.
      if (shown.compare(0, 5, "項目 ") == 0 && sheet.name.empty()) {
        const size_t paren = shown.find(')');
        // The item number starts at byte 5, as the two double-byte characters and the blank take 5
        // bytes. In "項目 3)性別" the bracket is at 6, so one byte is taken and the name becomes "Q3
        // 性別". Without a bracket both parts stay empty.
        sheet.name = "Q" + shown.substr(5, paren == Text::npos ? 0 : paren - 5) + " " +
                     sjis::ToUtf8(paren == Text::npos ? Text() : shown.substr(paren + 1));
        sheet.chartTitle = sjis::ToUtf8(shown);
      }
    } else if (!table && shown.compare(0, 4, "ﾃﾞｰﾀ") == 0 && !ValueNumber(value, x)) {
      table = true;
      sheet.head = {U8(u8"データ"), U8(u8"カウント"), U8(u8"％")};
      sheet.percentColumn = 2;
    } else if (!table) {
      // The counts of empty and invalid values, the statistics of method 5.
      if (shown == "空のデータ数" && ValueNumber(value, x)) empty = static_cast<int64_t>(x);
      sheet.above.push_back({TextCell(shown), ValueNumber(value, x) ? NumberCell(x) : TextCell(value)});
    } else {
      sheet.rows.push_back({TextCell(shown), ValueNumber(value, x) ? NumberCell(x) : TextCell(value)});
    }
  }
  // The base of the percentages: the records of the range whose answer is not
  // empty (several characters of one answer may each count).
  const double base = static_cast<double>(static_cast<int64_t>(endId) - startId + 1 - empty);
  for (std::vector<Cell>& row : sheet.rows) row.push_back(NumberCell(row[1].number ? Percent(row[1].value, base) : 0));
  // A chart without rows would get a range whose last row lies before its first.
  sheet.chart = table && !sheet.rows.empty();
  if (sheet.name.empty()) sheet.name = U8(u8"表") + std::to_string(gSheets.size() + 1);
  gSheets.push_back(std::move(sheet));
}

void AddCrossSheet(const CrossSet& set, const std::vector<CellRow>& rows) {
  if (!gActive) return;
  Sheet sheet;
  sheet.name = U8(u8"セット") + std::to_string(gSheets.size() + 1);
  for (const Text& line : HeaderLines(set)) sheet.above.push_back({TextCell(line)});
  const int keys = set.keyCount;
  for (int p = 1; p <= keys; ++p) sheet.head.push_back(sjis::ToUtf8(GetChainText(Definition.itemNames[set.position[p].item])));
  sheet.head.push_back(U8(u8"カウント"));
  sheet.head.push_back(U8(u8"％"));
  // Columns count from 0: with two keys they take 0 and 1, the count 2 and the percentage 3.
  sheet.percentColumn = keys + 1;
  if (set.HasMean())
    for (const char8_t* h : {u8"無効データ数", u8"有効データ数", u8"最大値", u8"最小値", u8"合計", u8"平均", u8"分散",
                             u8"標準偏差"})
      sheet.head.push_back(U8(h));
  double total = 0;
  // Here the percentages refer to the sum of the cells in the block, not to the number of records
  // in the range.
  for (const CellRow& r : rows) total += r.count;
  for (const CellRow& r : rows) {
    std::vector<Cell> row;
    // The key's segments, each in a column of its own where the "/" between them
    // tell them apart; "その他" and the like stand in the first.
    std::vector<Text> pieces;
    for (size_t from = 0;;) {
      const size_t slash = r.key.find('/', from);
      pieces.push_back(Trim(r.key.substr(from, slash == Text::npos ? Text::npos : slash - from), false));
      if (slash == Text::npos) break;
      from = slash + 1;
    }
    // A value or a label may itself hold a "/". When the number of pieces does not match the keys,
    // the key is kept whole in the first column instead of being spread over wrong ones.
    if (static_cast<int>(pieces.size()) != keys) pieces = {Trim(r.key, false)};
    // Missing pieces become empty cells, so the count lands in the same column in every row.
    for (int p = 0; p < keys; ++p) row.push_back(TextCell(p < static_cast<int>(pieces.size()) ? pieces[p] : Text()));
    row.push_back(NumberCell(r.count));
    row.push_back(NumberCell(Percent(r.count, total)));
    if (set.HasMean()) {
      // As the statistics lines of the block have them.
      const int32_t n = r.count - r.invalid;
      const double mean = n >= 1 ? r.s1 / n + r.ref : 0;
      // Rounding can leave a tiny negative difference; fabs keeps it from reaching the square root
      // below.
      const double variance = n >= 2 ? std::fabs((r.s2 - r.s1 * r.s1 / n) / (n - 1)) : 0;
      for (double v : {static_cast<double>(r.invalid), static_cast<double>(n), r.max, r.min, n * r.ref + r.s1, mean,
                       variance, std::sqrt(variance)})
        row.push_back(NumberCell(v));
    }
    sheet.rows.push_back(std::move(row));
  }
  gSheets.push_back(std::move(sheet));
}

bool WriteResultWorkbook(const Text& resultFile) {
  if (!gActive) return true;
  // Cleared before anything can fail, so another call does nothing until the next run begins.
  gActive = false;
  WorkbookFile w;
  if (OpenWorkbook(ResultWorkbookPath(resultFile), ".$$Y", false, false, w) != 0) return false;
  lxw_format* percent = workbook_add_format(w.book);
  format_set_num_format(percent, "0.0");
  for (const Sheet& s : gSheets) {
    lxw_worksheet* ws = AddSheet(w, s.name);
    // The chart ranges below name the sheet as AddSheet recorded it, not by s.name.
    const std::string& sheetName = w.sheets.back();
    lxw_row_t row = 0;
    // Only the first column of the table rows is measured, between 10 and 38 cells; long titles
    // above run on to the right without widening it.
    size_t widest = 10;
    for (const std::vector<Cell>& line : s.above) {
      for (size_t c = 0; c < line.size(); ++c) {
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        if (line[c].number) worksheet_write_number(ws, row, col, line[c].value, nullptr);
        else worksheet_write_string(ws, row, col, line[c].text.c_str(), nullptr);
      }
      ++row;
    }
    ++row;
    // Rows count from 0: three lines above take 0 to 2, row 3 stays empty, the heads stand in row
    // 4 and the data starts in row 5.
    const lxw_row_t headRow = row;
    for (size_t c = 0; c < s.head.size(); ++c) worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), s.head[c].c_str(), w.bold);
    ++row;
    for (const std::vector<Cell>& line : s.rows) {
      for (size_t c = 0; c < line.size(); ++c) {
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        if (line[c].number)
          worksheet_write_number(ws, row, col, line[c].value, static_cast<int>(c) == s.percentColumn ? percent : nullptr);
        else if (!line[c].text.empty())
          worksheet_write_string(ws, row, col, line[c].text.c_str(), nullptr);
        if (c == 0) widest = std::max(widest, line[c].columns);
      }
      ++row;
    }
    worksheet_set_column(ws, 0, 0, ColumnWidthFor(std::min<size_t>(widest, 38)), nullptr);
    if (s.chart) {
      lxw_chart* chart = workbook_add_chart(w.book, LXW_CHART_BAR);
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      // row has already moved past the table, so six data rows from 5 leave it at 11 and the range
      // ends at 10.
      const lxw_row_t firstRow = headRow + 1, lastRow = row - 1;
      chart_series_set_categories(series, sheetName.c_str(), firstRow, 0, lastRow, 0);
      chart_series_set_values(series, sheetName.c_str(), firstRow, 1, lastRow, 1);
      chart_series_set_name(series, s.head[1].c_str());
      chart_title_set_name(chart, s.chartTitle.c_str());
      chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
      // Column 4 is the fifth, which puts the chart to the right of the three table columns with
      // one column between.
      worksheet_insert_chart(ws, headRow, 4, chart);
    }
  }
  gSheets.clear();
  std::string detail;
  return CloseWorkbook(w, detail) == 0;
}
