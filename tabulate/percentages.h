// Percentages and value labels in the blocks of simple tabulation (PERCENT=1,
// LABELS=1). A method's listing is made as it always is; these options then
// rework it, so that with both off not a byte of it changes.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

// part / whole in percent with one decimal, rounded half away from zero, from
// whole numbers (1 of 3 gives "33.3", 1 of 8 "12.5", 1 of 16 "6.3"); "0.0" for a
// whole of 0.
Text PercentText(int64_t part, int64_t whole);

// The listing of one item of a method (1 to 4; method 5 has no rows and is given
// back unchanged) with the options of the settings applied:
// - LABELS: each code row shows "code label" where the code has one (not the
//   classes of method 4), the label column widened for all rows and the header;
// - PERCENT: before the header the base, "回答数", the records of the range whose
//   answer is not empty (records = the range's size); each row its percentage of
//   the base and, for methods 3 and 4, the cumulative percentage, in columns after
//   the count; where the rows add up to more than the base (several codes in one
//   answer), a line says that the percentages are of respondents.
std::vector<Text> WithResultOptions(std::vector<Text> lines, int method, int item, int64_t records);
