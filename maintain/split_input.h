// Main-menu entry 7: split input, distribution and merge.
#pragma once

void SplitInput();
