// The machine's colours as terminal colour numbers.
//
// Text attribute colours 0..7 (GRB order: 1 blue, 2 red, 4 green) are the text
// plane's full-intensity colours. Graphics colours are 0..7 in 8-colour mode (the
// same full colours) or 0..15 in 16-colour mode: 1..7 the normal forms, 8 grey,
// 9..15 the bright forms of 1..7.
#pragma once

// terminalColours: 8, 16 or 256.
int TextColourNumber(int colour, int terminalColours);
int GraphicsColourNumber(int colour, int depth, int terminalColours);
