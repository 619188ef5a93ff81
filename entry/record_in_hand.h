// The record on the entry screen while other processes key into the same set:
// its save follows it (a new record takes the next free RecordId, one whose
// RecordId moved is saved under the new one) and, when another process changed
// it meanwhile, lets the clerk settle it item by item. Nothing is written over
// another process's record without the clerk's word, and nothing typed is lost
// without it.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

struct RecordInHand {
  // Its answers as loaded or last saved: a clash tells by them which side
  // changed an item.
  std::vector<Text> loaded;
  bool savedAsNote = false;   // the note of a save under another RecordId stands on the key-guide row
};

// After LoadRecord: the answers in RecordBuffer are those loaded.
void KeepLoadedAnswers(RecordInHand& hand);
// Saves RecordBuffer as record id (which follows the record; the ID line and
// the key-guide row say so when it changed). False when entry must end (the
// save failed, the heap ran out).
bool SaveRecordInHand(int32_t& id, int32_t& length, RecordInHand& hand);
// The key guide back once the note has been seen (the next field left).
void EndSavedAsNote(RecordInHand& hand);
