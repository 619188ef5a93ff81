// The lines of the exchange files, without any screen: CSV values as the export
// writes them and the import reads them back, the import's structure check, and
// the space-separated text layout.
#pragma once
#include <cstdint>
#include <string>

#include "ui/text_ops.h"

// A value that a spreadsheet should take as a number: the whole of it reads as
// one of the program's reals (leading blanks, sign, digits, fraction, exponent,
// nothing after it, below the reals' limit). An empty value is no number.
bool IsCsvNumber(const Text& value);

// Appends one CSV field: a number of a numeric-type item bare, anything else in
// double quotes with every quote inside it doubled, so that the import gives the
// value back exactly.
void AppendCsvValue(std::string& line, const Text& value, bool textType);

// Appends one field of the text layout: the value without its half-width blanks,
// or the placeholder when nothing is left.
void AppendTextValue(std::string& line, const Text& value, const Text& placeholder);

// The structure check of a CSV file, fed with the file's bytes in order.
// Lines end at LF and at the last byte of the file; a lone 1A forming the last
// line is not counted. A comma outside quotes divides columns.
struct CsvShape {
  int32_t lines = 0;
  int32_t firstCommas = -1;  // commas of the first line; -1 while unknown
  bool bad = false;          // a line's comma count differs from the first line's
  // The line in hand.
  int32_t commas = 0;
  int32_t bytes = 0;
  int quote = 0;             // 0 outside quotes, 1 inside, 2 just after a quote that may close
  uint8_t last = 0;          // the line's last byte
};
void CsvShapeBytes(CsvShape& shape, const char* p, size_t n);
// Ends the pass at the end of the file.
void CsvShapeFinish(CsvShape& shape);

// Reads the values of one line, one call per value, from a source of bytes.
// A value ends at a comma or CR outside quotes and at LF anywhere (a file saved
// with LF alone still reads); the end of the file ends it too. Inside quotes a
// doubled quote stands for one. A byte that would divide items as the answer
// file's separator (DividesItems), and a CR inside quotes, are stored as blanks:
// neither may appear inside an item.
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
};
// lastByte: the last byte read (-1 at the end of the file). After an LF or the
// end of the file the line is over: the caller takes further values of it as
// empty and, before the next line, skips up to the LF that ends this one.
Text ReadCsvValue(CsvValueSource& source, uint8_t separator, int& lastByte);
// The same into a text the caller keeps from value to value (no new text for
// each value of a file).
void ReadCsvValueInto(CsvValueSource& source, uint8_t separator, int& lastByte, Text& value);
