// The lines of the exchange files, without any screen: CSV values as the export
// writes them and the import reads them back, the import's structure check, and
// the space-separated text layout.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/text_ops.h"

// A value that a spreadsheet should take as a number: the whole of it reads as
// one of the program's reals (leading blanks, sign, digits, fraction, exponent,
// nothing after it, below the reals' limit of 1.7E38). An empty value is no
// number. The digits are read here; only a value of 39 digits before its point
// (counting the exponent) goes through strtod, to see on which side of the limit
// it falls.
bool IsCsvNumber(std::string_view value);

// Appends one CSV field: a number of a numeric-type item bare, anything else in
// double quotes with every quote inside it doubled, so that the import gives the
// value back exactly.
void AppendCsvValue(std::string& line, std::string_view value, bool textType);

// Appends one field of the text layout: the value without its half-width blanks,
// or the placeholder when nothing is left.
void AppendTextValue(std::string& line, std::string_view value, const Text& placeholder);

// The structure check of a CSV file, fed with the file's bytes in order (in
// Shift-JIS: a UTF-8 file is converted on the way, csv_charset.h). Rows end at
// LF, CR LF and a lone CR outside quotes, and at the end of the file; a line
// break between quotes belongs to its value (the import reads it as a blank). A
// comma outside quotes divides columns. A lone 1A forming the last row is no row;
// nor are the empty rows at the very end, which trailingEmpty counts (a
// spreadsheet leaves one behind a last empty cell, an editor an empty line).
struct CsvShape {
  int32_t lines = 0;         // rows, the trailing empty ones not among them
  int32_t firstCommas = -1;  // commas of the first row; -1 while unknown
  bool bad = false;          // a row's comma count differs from the first row's
  int32_t badLine = 0;       // the line (1-based, as an editor counts) where the first such row starts
  int32_t badCommas = 0;     // and its commas
  int32_t trailingEmpty = 0; // empty rows after the last row that holds anything
  bool openQuote = false;    // the file ends inside quotes
  int32_t openQuoteLine = 0; // the line of the row that quote opened in
  // The row in hand.
  int32_t commas = 0;
  int32_t bytes = 0;         // of its content (the line end that ends it not counted)
  int quote = 0;             // 0 outside quotes, 1 inside, 2 just after a quote that may close
  uint8_t last = 0;          // its last byte
  bool skipLf = false;       // a CR ended the row: an LF right after it belongs to that end
  uint8_t previous = 0;      // the byte before, for the line count
  int32_t line = 1;          // the line the next byte stands on
  int32_t rowLine = 1;       // the line the row in hand began on
  int32_t emptyRows = 0;     // empty rows not yet known to be trailing
  int32_t emptyLine = 0;     // the line of the first of them
};
void CsvShapeBytes(CsvShape& shape, const char* p, size_t n);
// Ends the pass at the end of the file.
void CsvShapeFinish(CsvShape& shape);

// Reads the values of one row, one call per value, from a source of bytes.
// A value ends at a comma outside quotes and at the end of its row: LF, CR LF or
// a lone CR outside quotes, or the end of the file. Inside quotes a doubled quote
// stands for one, and a line break (CR LF, LF or CR) becomes a blank. A byte that
// would divide items as the answer file's separator (DividesItems) is stored as a
// blank too: neither may appear inside an item.
// Blanks and tabs around the unquoted part are dropped; what stood between
// quotes is kept as it was.
struct CsvValueSource {
  virtual ~CsvValueSource() = default;
  virtual int Next() = 0;    // the next byte, -1 at the end of the file
  // The bytes Next would give next that are at hand (n = 0: none), and taking k
  // of them: a source that has them lets the values be read in runs of bytes.
  virtual void Ahead(const char*& p, size_t& n) {
    p = nullptr;
    n = 0;
  }
  virtual void Skip(size_t) {}
  // Next, or the byte given back before (the byte after a CR, read to see whether
  // it is the LF of a CR LF).
  int Take() {
    if (back_ >= -1) {
      const int b = back_;
      back_ = -2;
      return b;
    }
    return Next();
  }
  void GiveBack(int b) { back_ = b; }
  // A byte given back comes before the bytes at hand.
  bool HoldsGivenBack() const { return back_ >= -1; }

 private:
  int back_ = -2;
};
// lastByte: ',' when more values of the row follow, '\n' when the row ended (by
// LF, CR LF or CR), -1 at the end of the file. After '\n' or -1 the row is over:
// the caller takes further values of it as empty.
Text ReadCsvValue(CsvValueSource& source, uint8_t separator, int& lastByte);
// The same into a text the caller keeps from value to value (no new text for
// each value of a file).
void ReadCsvValueInto(CsvValueSource& source, uint8_t separator, int& lastByte, Text& value);
// The next values of the row, up to count of them, as values[0..got): the same
// as that many ReadCsvValueInto while the row lasts (after a value that ends it
// no more are read). The row must not have ended before. A value is seen where
// it stands in the source's bytes, or in spare[k] (count texts) where it had to
// be put together; it is valid until the next read from the source.
size_t ReadCsvValues(CsvValueSource& source, uint8_t separator, int& lastByte, std::string_view* values,
                     Text* spare, size_t count);
// Reads the values left in the row (after a lastByte of ',') and drops them.
void SkipCsvRow(CsvValueSource& source, uint8_t separator, int& lastByte);
