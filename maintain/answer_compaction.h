// The clean-up pass without its screen: the lines that NAME.PTR points to copied
// in RecordId order into a new answer file, with a new pointer file for them.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

enum CompactionFault {
  kCompactDone = 0,
  kCompactBadPointer,  // an entry points outside NAME.ANS
  kCompactNoLineEnd,   // a record runs into the end of NAME.ANS without CR LF
  kCompactReadError,   // the DOS code is in dosError
  kCompactWriteError,  // the DOS code is in dosError
};

struct CompactionResult {
  CompactionFault fault = kCompactDone;
  int dosError = 0;
  int32_t records = 0;     // records copied
  int32_t failedId = 0;    // the record that stopped the pass
};

// Copies, for each RecordId from 1 to the entries of the pointer file, the bytes
// from its offset up to and including the CR LF that ends its line. progress is
// called with each RecordId before it is copied (may be null). The new files are
// complete only when the result is kCompactDone.
CompactionResult CompactAnswerFile(const Text& answerPath, const Text& pointerPath, const Text& newAnswer,
                                   const Text& newPointer, void (*progress)(int32_t id));
