// The two-way tables of a cross tabulation set (PERCENT=1 or CHISQ=1): after the
// set's block of cells, the first key position's categories as rows, the second's
// as columns, one table for every combination of the further positions (a layer),
// with row, column and table totals, the percentages CROSSPCT asks for and, with
// CHISQ=1, Pearson's chi-square of each table. A set of one key position gets a
// one-way table with its percentages.
//
// Totals count every cell shown except those of 空のデータ (an empty answer; at a
// one-character or raw position an answer of blanks); a percentage whose total
// leaves its cell out stays blank. The test leaves out the rows and columns of
// 無効データ and 空のデータ. The cells "その他" and "データ長さオーバー", which have
// no categories, stand outside the tables and a note counts them.
#pragma once
#include <cstdint>
#include <vector>

#include "tabulate/cross_cells.h"
#include "tabulate/cross_script.h"

struct CrossTableOutput {
  std::vector<Text> text;   // RESULT.TXT and the printer
  std::vector<Text> csv;    // RESULT.CSV
};

// A cell as the scan left it: its key (segments, each ended by the ValueMark, or
// TailMark and a name) and its count.
struct RawCell {
  Text key;
  int64_t count = 0;
};

// Whether the settings ask for tables after the set: PERCENT, or CHISQ with two
// key positions or more.
bool CrossTablesWanted(const CrossSet& set);
// The tables of a set, or nothing when they are not wanted.
CrossTableOutput CrossTablesOf(const CrossSet& set, const std::vector<RawCell>& cells);
// The cells of the table in use.
std::vector<RawCell> RawCellsOf(const CellTable& cells, const CellKeyIndex& index);
// LABELS=1: every segment of the keys (as the scan made them) whose code has a
// label becomes "segment label", and the positions' segment widths grow to fit.
void LabelCellKeys(std::vector<Text>& keys, CrossSet& set);
// "code label" for a segment of a one-character, ranking or raw position whose
// code has a label (LABELS=1), else the segment as it is (masks shown as "*").
Text LabelledSegment(const CrossPosition& position, const Text& segment);
