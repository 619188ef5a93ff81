// What the entry screens say when they refuse an answer: a line for the bottom
// row, shown with the beep so that the refusal is seen with the bell off too.
#pragma once
#include "ui/text_ops.h"

// Why the text does not pass the item's allowed characters: the first character
// that is not allowed and the characters that are.
Text AllowedCharsReason(const Text& rule, const Text& text);
