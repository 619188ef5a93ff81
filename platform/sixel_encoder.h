// Sixel images: a picture of indexed colours as a DCS sequence, six pixel rows to
// a line of sixel characters, one pass per colour, runs of a character shortened
// with "!n". Every pixel is drawn; none is left transparent.
#pragma once
#include <cstdint>
#include <string>

// Appends the image of width x height pixels (colour indices 0..15, row after
// row) to out; palette holds 0xRRGGBB per index.
void AppendSixelImage(const uint8_t* pixels, int width, int height, const uint32_t palette[16], std::string& out);
