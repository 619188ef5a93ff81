// The script that the set dialogue of cross tabulation writes into the temporary
// work file and the engine reads back: for each item of a set its number, its
// method and the method's parameter line, "/NEXT" after each set, "/END" after
// the last one. And the stamp that tells the engine the script is still the one
// the dialogue wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "ui/text_ops.h"

// A set holds at most 19 items from the dialogue; the engine keeps room for 20.
constexpr int kCrossPositions = 20;
constexpr int kCrossSetItems = 19;

struct CrossPosition {
  int16_t item = 0;
  uint8_t method = 0;         // a TabulationMethod
  double classWidth = 0;      // method 4
  double classBase = 0;       // method 4; 0 when not given
  uint8_t nullHandling = 0;   // method 5: 1 an empty value is invalid, 2 it counts as 0
  uint8_t segmentWidth = 0;   // the longest segment this position gave in the scan
};

struct CrossSet {
  CrossPosition position[kCrossPositions + 1];   // 1..count
  int count = 0;      // positions read
  int keyCount = 0;   // K: the positions that make the key; a mean item is at K + 1
  bool HasMean() const { return keyCount < count; }
};

// What the engine compares: the script's size, its date and time as the file
// system keeps them, and a digest of its bytes, so that a change that keeps the
// size within the same second is still seen.
struct ScriptStamp {
  bool taken = false;
  int64_t size = 0;
  DosDateTime time;
  uint64_t digest = 0;
};
bool SameStamp(const ScriptStamp& a, const ScriptStamp& b);
// The stamp of the file as it is now; false when it cannot be read.
bool TakeScriptStamp(const Text& path, ScriptStamp& stamp);

// Reads the sets of a script. Lines until "/NEXT" or "/END" make one set: an item
// number, a method, and for methods 4 and 5 a parameter line ("width/base", or
// the null handling). A position cut short by the end of its set does not count.
// False for a script the dialogue cannot have written for this design: an item
// outside 1..itemCount, a method outside 1..5, a class width that is no number or
// 0, a mean item first or not last in its set, more than 20 positions.
bool ParseCrossScript(const std::string& bytes, int itemCount, std::vector<CrossSet>& sets);
// Reads the script at path after comparing it with the stamp; false (the engine
// shows message 20) when it cannot be read, differs from the stamp, or does not
// parse.
bool ReadCrossScript(const Text& path, const ScriptStamp& stamp, int itemCount, std::vector<CrossSet>& sets);
