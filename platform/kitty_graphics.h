// The kitty graphics protocol: images sent as compressed RGB (f=24, o=z) in base64
// chunks of APC sequences, placed at the cursor, scaled by the terminal over a
// rectangle of cells, under the text and under cells that have a background
// colour of their own. Every command asks for no answer (q=2): an answer would
// reach the key input.
#pragma once
#include <cstdint>
#include <string>

// Appends image `id` of width x height RGB pixels, shown over cols x rows cells
// from the cursor on; the cursor does not move.
void AppendKittyImage(uint32_t id, const uint8_t* rgb, int width, int height, int cols, int rows, std::string& out);
// Removes image `id` and what it showed.
void AppendKittyDelete(uint32_t id, std::string& out);
std::string Base64(const std::string& bytes);
