// How tabulation reads a value as a number: the values keyed in for an item and
// the record numbers of the range questions.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/text_ops.h"

// Leading blanks, an optional sign, digits with an optional point and fraction
// (".5" counts), an optional exponent; nothing may follow, not even a blank.
// False (and value 0) for any other text, the empty one included. Unlike
// RealValue's marker, the flag also holds for a value that happens to be
// -2147483648.
bool ReadNumber(std::string_view text, double& value);

// The number that the printed text of r (RealToText) stands for: the class
// bounds are what their labels say.
double PrintedValue(double r);

// A record number: 32-bit, decimal or "$" and hexadecimal digits, the same rule for
// blanks, sign and what follows; anything else is 0. A decimal number beyond 32
// bits is held at the nearest 32-bit value, so that the range's clamps hold it to
// the records there are.
int32_t ReadRecordNumber(const Text& text);
