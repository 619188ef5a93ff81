// f･9: the design's own processing program, handed the record in hand.
#pragma once
#include <string>

#include "ui/text_ops.h"

// The program of a design: NAME.EXE in the design's directory, or the name
// shortened one character at a time while it keeps more than three (each also
// without ".EXE", for scripts); an executable file, found case-insensitively.
bool FindProcessingProgram(const Text& designPath, Text& dosPath, std::string& hostPath);
// Sets dirty when the answers were taken back from the program.
void RunProcessingProgram(bool& dirty);
