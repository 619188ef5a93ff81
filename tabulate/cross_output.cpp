/*
 * Turns the counted cells of one set into finished lines of text. SortedCells comes first: it
 * copies the cells in use out of the cell table, labels, pads and sorts their keys, and yields the
 * rows that TextBlockLines and CsvBlockLines then take together with the same set. Both start with
 * HeaderLines and, for a set with a mean item, draw on StatisticsOf. No state is kept here between
 * calls.
 */
#include "tabulate/cross_output.h"

#include <algorithm>
#include <cmath>

#include "core/definition.h"
#include "tabulate/cross_tables.h"
#include "tabulate/result_listing.h"

namespace {

Text MethodText(const CrossPosition& pos) {
  switch (pos.method) {
    case 1: return "１字分解";
    case 2: return "１字順位";
    case 3: return "無加工";
    case 4: return "階級化";
    default: return Text("合計・平均  空データ:") + (pos.nullHandling == 2 ? "0 として処理" : "無効 として処理");
  }
}

struct Statistic {
  const char* label;   // 14 bytes
  Text value;
};

// The eight lines under a cell of a set with a mean item. The sums are taken
// relative to the cell's first valid value; n counts the valid values only.
std::vector<Statistic> StatisticsOf(const CellRow& r) {
  // Values 10, 12 and 14 with ref 10 give s1 = 6 and s2 = 20: mean 6 / 3 + 10 = 12, variance (20 -
  // 36 / 3) / 2 = 4.
  const int32_t n = r.count - r.invalid;
  double mean = 0, variance = 0;
  if (n >= 1) mean = r.s1 / n + r.ref;
  // Rounding can leave the difference slightly below zero; fabs keeps the square root below from
  // giving NaN. With fewer than two valid values the variance stays 0.
  if (n >= 2) variance = std::fabs((r.s2 - r.s1 * r.s1 / n) / (n - 1));
  return {{"  無効データ数", IntToText(r.invalid, 0)},
          {"  有効データ数", IntToText(n, 0)},
          {"    最 大 値  ", RealToText(r.max)},
          {"    最 小 値  ", RealToText(r.min)},
          {"    合    計  ", RealToText(n * r.ref + r.s1)},
          {"    平    均  ", RealToText(mean)},
          {"    分    散  ", RealToText(variance)},
          {"    標準偏差  ", RealToText(std::sqrt(variance))}};
}

}  // namespace

void PrepareKey(Text& key, const CrossSet& set) {
  if (!key.empty() && key[0] == kTailMark) return;
  int total = 0;
  // With widths 3 and 2 the total is 7, and "A", mark, "12", mark becomes "A  /12": acc is 4, so
  // two blanks move the first "/" from byte 2 to byte 4.
  for (int p = 1; p <= set.keyCount; ++p) total += set.position[p].segmentWidth + 1;
  size_t acc = 0;
  for (int p = 1; p <= set.keyCount; ++p) {
    size_t mark = key.find(kCellValueMark);
    if (mark == Text::npos) break;
    key[mark] = '/';
    acc += set.position[p].segmentWidth + 1u;
    // The "/" goes to byte position acc (1-based): mark + 1 is where it stands.
    if (total < 255 && mark + 1 < acc) key.insert(mark, acc - (mark + 1), ' ');
  }
  if (!key.empty() && key.back() == '/') key.pop_back();
}

void ShellSortCells(std::vector<CellRow>& rows) {
  const size_t n = rows.size();
  size_t gap = 1;
  while (gap * 3 + 1 <= n) gap = gap * 3 + 1;
  // Integer division takes the gap from 13 to 4, 1 and then 0, which ends the loop.
  for (; gap >= 1; gap /= 3) {
    for (size_t i = gap; i < n; ++i) {
      CellRow moving = std::move(rows[i]);
      size_t j = i;
      for (; j >= gap && rows[j - gap].key > moving.key; j -= gap) rows[j] = std::move(rows[j - gap]);
      rows[j] = std::move(moving);
    }
  }
}

std::vector<CellRow> SortedCells(const CrossSet& set, const CellTable& cells, const CellKeyIndex& index) {
  std::vector<CellRow> rows;
  const int n = CellsInUse(index);
  rows.reserve(static_cast<size_t>(n));
  std::vector<Text> keys;
  for (int c = 1; c <= n; ++c) keys.push_back(GetChainText(cells.key[c]));
  // Labelling gets a copy, so the caller's set stays as it was; PrepareKey must read this same
  // copy, whose widths go with the labelled keys.
  CrossSet shown = set;
  LabelCellKeys(keys, shown);
  for (int c = 1; c <= n; ++c) {
    CellRow r;
    r.key = std::move(keys[static_cast<size_t>(c - 1)]);
    PrepareKey(r.key, shown);
    r.count = cells.count[c];
    r.invalid = cells.invalid[c];
    r.ref = cells.ref[c];
    r.s1 = cells.s1[c];
    r.s2 = cells.s2[c];
    r.max = cells.max[c];
    r.min = cells.min[c];
    rows.push_back(std::move(r));
  }
  // Sorting has to come before the loop below, because the mask bytes and the tail mark still take
  // part in the byte order.
  ShellSortCells(rows);
  for (CellRow& r : rows) {
    std::replace(r.key.begin(), r.key.end(), kCellMask, '*');
    if (!r.key.empty() && r.key[0] == kTailMark) r.key.erase(0, 1);
  }
  return rows;
}

std::vector<Text> HeaderLines(const CrossSet& set) {
  std::vector<Text> lines;
  const int last = std::min(set.keyCount + 1, kCrossPositions);
  for (int p = 1; p <= last; ++p) {
    const CrossPosition& pos = set.position[p];
    // Without a mean item, last reaches one position past count. That position may hold the item
    // number of an entry the script broke off, so a test of item alone would not do.
    if (pos.item <= 0 || p > set.count) continue;
    Text name = GetChainText(Definition.itemNames[pos.item]);
    const size_t width = Definition.nameWidth;
    if (name.size() < width) name.append(width - name.size(), ' ');
    lines.push_back("項目" + IntToText(p, 3) + " : [" + IntToText(pos.item, 4) + "]" + name + "集計方法：" +
                    MethodText(pos));
  }
  return lines;
}

// A first key of 20 bytes gives an indent of 6, and 6 + 14 label bytes put both " = " in the same
// column.
std::vector<Text> TextBlockLines(const CrossSet& set, const std::vector<CellRow>& rows, bool forPrinter) {
  std::vector<Text> lines = HeaderLines(set);
  // " = " of the statistics stands under the one of the cell lines, as far as the
  // first cell's key allows.
  const size_t indent = rows.empty() || rows[0].key.size() < 16 ? 2 : rows[0].key.size() - 14;
  for (const CellRow& r : rows) {
    lines.push_back(r.key + " = " + IntToText(r.count, 0));
    if (!set.HasMean()) continue;
    for (const Statistic& s : StatisticsOf(r)) lines.push_back(Text(indent, ' ') + s.label + " = " + s.value);
    if (forPrinter) lines.push_back("");
  }
  lines.push_back("");
  return lines;
}

std::vector<Text> CsvBlockLines(const CrossSet& set, const std::vector<CellRow>& rows) {
  std::vector<Text> lines;
  for (const Text& h : HeaderLines(set)) lines.push_back(CsvQuoted(h));
  for (const CellRow& r : rows) {
    lines.push_back(CsvQuoted(r.key) + "," + IntToText(r.count, 0));
    if (!set.HasMean()) continue;
    for (const Statistic& s : StatisticsOf(r)) lines.push_back(CsvQuoted(s.label) + "," + s.value);
  }
  lines.push_back("");
  return lines;
}
