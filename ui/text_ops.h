// Shift-JIS aware text operations and the program's number conversions.
// Texts are byte strings of at most 255 bytes; positions are 1-based.
#pragma once
#include <cstdint>
#include <string>

using Text = std::string;

constexpr int32_t kInvalidNumber = INT32_MIN;   // "not a number" where the caller asks for it
constexpr double kInvalidReal = -2147483648.0;

// -1 outside 1..length; 1 lead-class byte; 0 otherwise; 2 when the byte is the trail
// byte of the character before it.
int ByteClass(const Text& text, int position);
uint8_t LastChar(const Text& text);
Text Trim(const Text& text, bool trailingOnly);
Text ChangeCase(const Text& text, int mode);  // 0 upper, 1 lower (single-byte characters only)
Text RepeatChar(int n, uint8_t c);
int FindFrom(const Text& sub, const Text& text, int start);
int FindLast(const Text& sub, const Text& text);
Text Overwrite(const Text& text, int position, const Text& sub);
// Cut to at most maxLen bytes without leaving the lead byte of a character at the end.
Text CutText(const Text& text, size_t maxLen);

int32_t HexValue(const Text& text);
int32_t IntValue(const Text& text, int mode);
// As IntValue in mode 0, but a decimal number beyond 32 bits gives the nearest
// 32-bit value instead of 0: a RecordId typed too large is then held to the
// records there are by the clamps of its dialogue, never read as another number.
int32_t SaturatedIntValue(const Text& text);
double RealValue(const Text& text, int mode);
Text IntToText(int64_t value, int width);
Text RealToText(double value);
double Power(double x, double y);
