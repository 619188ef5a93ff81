// What the exports for today's tools share, without any screen: which items are
// numbers, the CSV UTF-8 layout with its header row, and the pass over the
// records that measures the items before a file is written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text_ops.h"

enum ExportFormat {
  kExportCsv,      // the CSV export of the maintenance menu (Shift-JIS, no header)
  kExportCsvUtf8,  // UTF-8 with a byte order mark and a header row of item names
  kExportText,     // the space-separated text export
  kExportXlsx,     // an Excel workbook
  kExportSav,      // SPSS
  kExportDta,      // Stata
};

// A value the new formats take as a number: the whole of it reads as one of the
// program's reals (IsCsvNumber), with no blank before it and no zero leading
// another digit, so that a postal code or an ID ("007") keeps its zeros as text.
bool IsExchangeNumber(std::string_view value);
// Its number (IsExchangeNumber must hold).
double ExchangeNumber(std::string_view value);

// What the pass over the records learns of one item.
struct ItemProfile {
  bool numeric = true;      // every value that is not empty IsExchangeNumber
  bool integral = true;     // ... and each a whole number Stata's long holds
  size_t utf8Bytes = 0;     // the longest value in UTF-8 bytes
  size_t columns = 0;       // the longest value in Shift-JIS bytes (the cells it takes)
  int decimals = 0;         // the most digits after a point (numbers without an exponent)
  int64_t filled = 0;       // values that are not empty
};
void ProfileValue(ItemProfile& profile, std::string_view value);

// A text of the program as UTF-8 (the CSV, the workbook and the statistics files
// hold UTF-8).
std::string Utf8Of(std::string_view sjisText);

// CSV UTF-8: the byte order mark, then the header row: every name in double
// quotes, a quote inside doubled, and CR LF.
std::string CsvUtf8Head(const std::vector<Text>& names);
// One field: a number of a numeric item bare, an empty value as nothing, anything
// else in double quotes.
void AppendCsvUtf8Value(std::string& line, std::string_view value, bool numeric);
// The values the import reads from that header row (in Shift-JIS, with the
// separator of the answer file standing in as it does in every value).
std::vector<Text> CsvHeaderValues(const std::vector<Text>& names, uint8_t separator);
