// The block of one cross tabulation set: the keys lined up in columns and sorted
// as text, the header lines naming the items, one line per cell and, with a mean
// item, eight statistics lines per cell; as RESULT.TXT, RESULT.CSV and printer
// lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tabulate/cross_cells.h"
#include "tabulate/cross_script.h"

struct CellRow {
  Text key;
  int32_t count = 0;
  int32_t invalid = 0;
  double ref = 0, s1 = 0, s2 = 0, max = 0, min = 0;
};

// One key for output: each ValueMark becomes "/"; when the positions' widths
// (each + 1) add up to less than 255, blanks before each "/" pad its segment to
// the position's width, so that the columns of all cells line up; a last "/" is
// removed. Keys beginning with TailMark are left as they are.
void PrepareKey(Text& key, const CrossSet& set);
// Ascending by bytes (a prefix first), Shell sort over the gaps 1, 4, 13, 40, …
void ShellSortCells(std::vector<CellRow>& rows);
// The cells in use, keys prepared, sorted, MaskBytes shown as "*" and the
// TailMark of "その他" and "データ長さオーバー" taken off.
std::vector<CellRow> SortedCells(const CrossSet& set, const CellTable& cells, const CellKeyIndex& index);

// "項目" p " : [" item "]" name, blanks to the name width, "集計方法：" method.
std::vector<Text> HeaderLines(const CrossSet& set);

// The lines of the block as RESULT.TXT has them (each to be ended by CR LF),
// with the printer's additions when forPrinter: an empty line after each cell's
// statistics. Either way the block ends with one empty line.
std::vector<Text> TextBlockLines(const CrossSet& set, const std::vector<CellRow>& rows, bool forPrinter);
// RESULT.CSV: the header lines in double quotes; "key",count; "label",value.
std::vector<Text> CsvBlockLines(const CrossSet& set, const std::vector<CellRow>& rows);
