// The definition printout: the file name, the title, every item with its input
// type and warning sound, the items with allowed characters and the items with
// conditional jumps.
#pragma once
#include "ui/text_ops.h"

void PrintDefinition();

// The 12-byte input-type text and the 9-byte sound text of an item's rule line.
Text InputTypeText(const Text& rule);
Text SoundText(const Text& rule);
