// Keys from the terminal: raw, unechoed input decoded into PC-9801 key presses.
#pragma once
#include "platform/key_decoder.h"

// Waits at most timeoutMs (0: only looks, < 0: without limit) for input from the
// terminal and decodes what arrived (a lone ESC after the escape timeout). Returns
// false when the terminal is gone (hang-up, end of input).
bool TerminalReadKeys(int timeoutMs, DecodedInput& out);
