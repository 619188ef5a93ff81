// What the tavro fuzz targets share: a private scratch folder mapped as the
// drives C: and D: (so nothing a fuzzed path names can reach the real disk), a
// headless screen on the virtual clock, and a fresh program state for every input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Once per process, from LLVMFuzzerInitialize or the first input: creates the
// scratch folder (removed at exit) and sets up the headless platform.
void FuzzStart();

// Before every input: an empty scratch folder, the drive table, heap, screen,
// settings, Definition, Environment and record store as at start, and the keys a
// screen will be given, in key-script notation. A reader that asks for more keys
// than that is caught in a loop of questions: the process aborts, which libFuzzer
// reports with the input.
// heapBytes: the heap budget of the input, small to lead a reader into its "not
// enough memory" paths; 0 for a generous one.
void FuzzFresh(const std::string& keys, size_t heapBytes = 0);

// The drive table as FuzzFresh sets it: C: and D: on the scratch folder, nothing
// else. For targets whose input may map drives (DRIVEx= in the settings file).
void FuzzDrives();

// The scratch folder (host path) and files in it by name (as D:\NAME).
const std::string& FuzzDir();
void FuzzPut(const std::string& name, const std::string& bytes);
std::string FuzzGet(const std::string& name);

// Divides an input into `parts` pieces: each but the last is preceded by a
// 4-byte little-endian length (taken modulo what is left, so every input divides).
std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, int parts);
