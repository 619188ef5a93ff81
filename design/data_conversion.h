// Converting the data of a changed design, without any screen: the records of
// the old answer file recomposed for the new item list, and the converted file
// set put in the place of the old one so that, whatever moment a crash picks, the
// set on the disk is the old one or the new one, whole.
#pragma once
#include <cstdint>
#include <string>

#include "core/text_chain.h"

// The line of one converted record: for each new item j of 1..newCount the value
// of old item source[j] (slot oldCount + 1 is the old record's cushion; 0 or a
// higher number gives an empty value), each followed by the separator, then the
// cushion of asterisks and CR LF. A byte equal to the separator inside a value is
// written as a blank; separatorReplaced tells whether that happened.
std::string ConvertedRecordLine(const ChainArray& oldRecord, int oldCount, const uint16_t* source, int newCount,
                                char separator, int cushion, bool& separatorReplaced);

// True when two of the new items 1..newCount take their value from the same old
// item (sources of 0 do not count).
bool SourcesRepeat(const uint16_t* source, int newCount);

struct ConvertedFileSet {
  Text design, pointer, answer;           // the target's files: NAME.DSN, NAME.PTR, NAME.ANS
  Text newDesign, newPointer, newAnswer;  // the finished working files that replace them
  bool keepOld = false;                   // the old files stay as NAME.BKF, .BKS and .BKQ
  // The value labels: NAME.LBL ("" when the change leaves it as it is) and the
  // working file that replaces it ("" when the new design has no labels: NAME.LBL
  // goes). Kept, the old one is NAME.BKL (or no NAME.BKL, when there was none).
  Text labels, newLabels;
};

enum InstallOutcome {
  kInstalled = 0,         // the new set is in place (and the old one kept, when asked)
  kNothingReplaced = 1,   // a failure before anything was replaced: the old set stands
  kOldSetRestored = 2,    // a failure part way: what was replaced has been put back
  kLeftToNextOpening = 3, // a failure that left the journal: opening the set finishes it
};

// Copies the working files beside the target (NAME.$$D, NAME.$$P, NAME.$$A), sets
// the old files aside (NAME.$$F, NAME.$$S, NAME.$$Q) under a journal that puts
// them back, then swaps the new files in under a journal that finishes the change
// (and renames the set-aside files to the backup names when the old set is kept);
// the working files and the set-aside ones not kept go before that journal does.
// A crash before the second journal leaves the old set (restored when the set is
// next opened), after it the new one. dosError: the DOS code of the failure.
InstallOutcome InstallConvertedSet(const ConvertedFileSet& set, int& dosError);

