// The values of the exchange files as the exports write them, taken from the
// record as its line holds it (a view, record_store.h): no copy of the value on
// the way, and a number test that reads the digits itself.
#pragma once
#include <string>
#include <string_view>

#include "ui/text_ops.h"

// A value that a spreadsheet should take as a number: the whole of it reads as
// one of the program's reals (leading blanks, sign, digits, fraction, exponent,
// nothing after it, below the reals' limit of 1.7E38). An empty value is no
// number. Only a value of 39 digits before its point (counting the exponent) is
// read through strtod, to see on which side of the limit it falls.
bool CsvNumberText(std::string_view value);

// One CSV field: a number of a numeric-type item bare, anything else in double
// quotes with every quote inside it doubled.
void AppendCsvField(std::string& line, std::string_view value, bool textType);

// One field of the text layout: the value without its half-width blanks, or the
// placeholder when nothing is left.
void AppendTextField(std::string& line, std::string_view value, const Text& placeholder);
