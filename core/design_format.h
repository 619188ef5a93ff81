// The line layout of NAME.DSN, without any screen: reading a file into a plain
// image and composing the bytes of the Definition. LoadDesign and SaveDesign
// (design_file.h) put the messages around these.
//
//   title                      at most 80 bytes kept
//   N                          0..512
//   N item names               at most 255 bytes kept
//   N rule lines               (rule_line.h)
//   name width                 stored modulo 256
//   entry rows                 20 or 25
//   cushion length
//   separator                  the byte alone on its line (CR gives CR CR LF)
//   backup name                optional on reading, always written
//   last CSV exchange          optional on reading, always written
//
// Every line ends at CR LF; a lone CR or LF belongs to the line (a rule line may
// hold the byte 0A of its flag field).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/definition.h"

struct DesignImage {
  Text title;
  int itemCount = 0;
  std::vector<Text> names;   // names[i - 1] = item i
  std::vector<Text> rules;
  uint8_t nameWidth = 0;
  int16_t entryRows = 25;
  int16_t cushionLength = 5;
  uint8_t separator = ',';
  Text backupName;
  Text lastCsvExchange;
};

enum DesignReadResult { kDesignRead = 0, kDesignMalformed = 1, kDesignUnreadable = 2 };

// Reads NAME.DSN by DOS path. kDesignMalformed: a count or number line that is no
// number, a count outside 0..512, fewer lines than the count needs, or an empty
// separator line. kDesignUnreadable: the file cannot be opened or read (dosError
// tells why).
DesignReadResult ReadDesignFile(const Text& path, DesignImage& image, int& dosError);

// The bytes of NAME.DSN for the Definition as it stands in memory.
std::string DesignFileBytes(const DefinitionRecord& d);
// SaveDesign's estimate of the space the file needs (32-bit sum, as on disk).
int32_t DesignSpaceEstimate(const DefinitionRecord& d);
