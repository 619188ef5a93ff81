// The blocks of simple tabulation found again in a result file (RESULT.TXT or
// RESULT.CSV, as tabulation wrote them, with or without percentages and labels),
// for the result viewer's chart. No screen here.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

struct ChartRow {
  Text label;     // the code (and its label), without padding
  int64_t count = 0;
  Text percent;   // "" when the block has no percentages
};

struct ChartBlock {
  size_t firstLine = 0, lastLine = 0;   // the block's lines in the file, 0-based, inclusive
  Text title;                           // "単純集計：１字分解 / ID = 1-300"
  Text item;                            // "項目 2)性別"
  std::vector<ChartRow> rows;           // the code rows in the order of the file
};

// The file's lines: CR LF (or LF) ended, Shift-JIS.
std::vector<Text> ResultFileLines(const std::string& bytes);
// The blocks of the methods that list code rows (not sum and mean); csv: the lines
// are RESULT.CSV's.
std::vector<ChartBlock> ChartBlocksOf(const std::vector<Text>& lines, bool csv);
// The fields of a RESULT.CSV line: quoted fields without their quotes (a doubled
// quote inside as one), bare fields as they stand.
std::vector<Text> CsvFieldsOf(const Text& line);
// The bar of a row: count scaled to maxCount over width cells, rounded, at least
// one cell for a count above 0.
int BarLength(int64_t count, int64_t maxCount, int width);
