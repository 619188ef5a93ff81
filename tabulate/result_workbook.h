// The results workbook (RESULTXLSX=1 in the settings file): a simple or cross
// tabulation that writes a result file also writes a workbook beside it, with the
// result file's name and the extension .XLSX (RESULT.XLSX beside RESULT.TXT):
// one sheet per table, the counts and percentages as numbers, and a bar chart of
// each simple table. Without the setting nothing of this runs.
#pragma once
#include <vector>

#include "tabulate/cross_output.h"
#include "ui/text_ops.h"

// A run's channels opened (BeginResults): the workbook starts empty when the
// setting is on and the run writes a file.
void BeginResultWorkbook();
// The listing of one item of simple tabulation, as routed.
void AddListingSheet(const std::vector<std::string>& listingLines);
// The block of one cross tabulation set.
void AddCrossSheet(const CrossSet& set, const std::vector<CellRow>& rows);
// The run's result file is in place: the workbook beside it. False when it could
// not be written (the result file stands; the caller reports message 17).
bool WriteResultWorkbook(const Text& resultFile);

// The name of the workbook beside a result file.
Text ResultWorkbookPath(const Text& resultFile);
