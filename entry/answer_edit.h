// One edit of an item's answer in the entry screen: the item's rules around the
// input field, an answer holding the separator refused, the allowed characters
// checked, a changed answer stored in the record buffer. Data entry and the
// settling walk of a double-entry comparison edit answers through it.
#pragma once
#include "ui/text_ops.h"

struct AnswerEdit {
  Text keyResult;         // the key that ended the field, as the input field gives it
  Text answer;            // the answer as it is stored now
  bool changed = false;   // the stored answer changed
  bool accepted = false;  // false: refused (the separator, a character not allowed); the item is edited again
};

// Edits item's answer (RecordBuffer) in the field on the row. False when the
// heap ran out storing it: the caller reports it and leaves without saving.
bool EditAnswer(int item, int row, const Text& exitKeys, AnswerEdit& e);
