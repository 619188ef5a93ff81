// The loaded questionnaire design and the names of its file set.
#pragma once
#include <cstdint>

#include "core/text_chain.h"

struct DefinitionRecord {
  Text title;                 // at most 80 bytes
  int16_t itemCount = 0;      // 0..512
  ChainArray itemNames;       // slot i = name of item i
  ChainArray itemRules;       // slot i = rule line of item i
  uint8_t nameWidth = 0;
  int16_t entryRows = 25;     // 20 or 25
  int16_t cushionLength = 5;  // shared with the Environment
  uint8_t separator = ',';    // shared with the Environment
  Text backupName;            // at most 80 bytes
  Text lastCsvExchange;       // at most 255 bytes
};

struct FileSetRecord {
  Text answerPath;   // NAME.ANS
  Text pointerPath;  // NAME.PTR
};

// What a byte equal to the separator becomes when a value from elsewhere (a CSV
// file, an item under a new separator) is stored as an item, so that it cannot
// divide the item: a blank, or the full-width blank (two bytes) where the blank
// is itself the separator.
const char* SeparatorStandIn(uint8_t separator);

extern DefinitionRecord Definition;
extern FileSetRecord FileSet;
