// f･9: the design's own processing program, handed the record in hand.
#pragma once

// Sets dirty when the answers were taken back from the program.
void RunProcessingProgram(bool& dirty);
