// The listing each method writes for one item into the temporary work file, and
// the routing of a listing to the printer, RESULT.CSV or RESULT.TXT.
//
// A listing line is a label, optionally followed by the ValueMark 0xFF and a value
// (a count or a number). Titles have no value.
#pragma once
#include <vector>

#include "ui/text_ops.h"

constexpr char kValueMark = '\xFF';
// Inside a value: before each column that follows the count (the percentages of
// PERCENT=1). RESULT.TXT keeps the column's leading blanks, which line the columns
// up; RESULT.CSV gives each column a field of its own.
constexpr char kExtraMark = '\xFE';

inline Text ListingRow(const Text& label, const Text& value) { return label + kValueMark + value; }

// Writes the lines (each cut to 255 bytes) to Environment.tempPath, created or
// truncated, CR LF after each. False on an input/output error.
bool WriteListing(const std::vector<Text>& lines);

// Opens the channels of outputTarget for one run. For the file targets: a path
// that names the target's answer, pointer or design file or the work file is
// refused; resultPath is created empty (or truncated) and the blocks are written
// into a working copy beside it. False when the result file cannot be created
// (the caller reports message 18).
bool BeginResults();
// Copies the listing to the channels of outputTarget and deletes it; clears ok
// when reading the listing, writing the result or deleting the listing failed.
void RouteListing(bool& ok);
// Appends bytes to the result file of the run (file targets), for callers that
// write their blocks directly; false once a write error is pending.
bool AppendResult(const std::string& bytes);
// Sends a text to the printer unless the user gave up waiting for it in this run.
void PrintResult(const Text& text);
// Ends the run's channels: the working copy is flushed and put in the place of
// resultPath; with an error pending it is dropped and the result file stays empty
// (false: the caller reports message 17). The printer stream is the run's to
// close (PrinterClose), as the printer check before it.
bool EndResults();
// The result file the last run that wrote one finished, "" when no run of this
// session has (what the result viewer opens first).
const Text& LastResultFile();

// The pieces of a routed line. The label is everything before the last ValueMark:
// values never hold 0xFF, while a raw value of the data may.
void SplitListingLine(const Text& line, Text& label, Text& value);
// RESULT.TXT and the printer: the label (with its padding) and the value (its
// columns one after the other).
Text TextResultLine(const Text& label, const Text& value);
// RESULT.CSV: the trimmed label in double quotes, then a comma and the value; the
// value is quoted too in the header row (a label beginning with "ﾃﾞｰﾀ "). Each
// further column of the value: a comma and the column without its blanks.
Text CsvResultLine(const Text& label, const Text& value);
// A CSV field in double quotes, a double quote inside it doubled, so that a
// spreadsheet reads the text back as it was.
Text CsvQuoted(const Text& text);

// The heads of a simple tabulation block: the method's title followed by the range
// ("単純集計：１字分解 / ID = " S "-" E), and "項目 " i ")" NAME.
Text RangeTitle(const Text& head);
Text ItemHeading(int item);
