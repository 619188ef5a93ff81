// A zlib stream (RFC 1950) of one deflate block with the fixed Huffman codes:
// enough for images of few colours, whose repeats lie one or two pixels back or
// a row or two above. Kitty's graphics protocol takes it (o=z), so that an image
// of the graphics plane costs little on a slow line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// rowBytes: the length of one image row, where the repeats of patterns lie.
std::string ZlibCompress(const uint8_t* data, size_t size, size_t rowBytes);
