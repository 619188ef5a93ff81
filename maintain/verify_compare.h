// Double-entry verification without any screen: two keyings of the same
// questionnaires (the target and a second set of the same design) compared
// record by record and item by item.
//
// Records are paired by RecordId (the nth of each set), or by the value of one
// item (the questionnaire number), which still pairs the rest when one clerk
// skipped a questionnaire. A key value that occurs twice in one set pairs none
// of its records. Items are compared byte for byte after their trailing blanks
// (and tabs) are trimmed, as Trim does.
//
// The second set is read first and held in memory (its items, trimmed, one
// length byte and the bytes each: about the size of its NAME.ANS); the target is
// then read through the record store and compared with it. The held set stays
// until the comparison is dropped, so that the differences can be visited again
// for the listing without holding them all.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text_ops.h"

// The files of one set (DOS paths).
struct VerifySet {
  Text designPath, answerPath, pointerPath;
};
VerifySet VerifySetOf(const Text& designPath);

// Why a record was not paired.
enum VerifyUnpairedReason : uint8_t {
  kOnlyInTarget = 0,     // no record of the second set pairs with it
  kOnlyInSecond,         // no record of the target pairs with it
  kKeyTwiceInTarget,     // its key value occurs more than once in the target
  kKeyTwiceInSecond,     // ... in the second set
  kKeyEmpty,             // its key item is empty
};

struct VerifyUnpaired {
  bool inTarget = true;   // a record of the target, else of the second set
  int32_t id = 0;
  VerifyUnpairedReason reason = kOnlyInTarget;
  Text key;               // the key value (trimmed); empty when paired by RecordId
};

struct VerifyPair {
  int32_t targetId = 0, secondId = 0;
};

enum VerifyFault {
  kVerifyCompared = 0,
  kVerifyStopped,       // the progress callback asked to stop
  kVerifyMissingFile,   // failedPath is not there
  kVerifyOpenError,     // failedPath cannot be opened (dosError)
  kVerifyReadError,     // a record of the set of failedPath: ReadRecord status in dosError
};

struct VerifyComparison {
  // What is compared.
  VerifySet target, second;
  int itemCount = 0;
  uint8_t separator = ',';
  int keyItem = 0;   // 0: paired by RecordId

  // The outcome.
  VerifyFault fault = kVerifyCompared;
  int dosError = 0;
  Text failedPath;      // the answer file of the set that failed
  Text failedPointer;   // and its pointer file
  int32_t targetRecords = 0, secondRecords = 0;
  int32_t compared = 0;            // pairs compared
  int32_t differingRecords = 0;    // pairs with at least one differing item
  int64_t differingItems = 0;
  std::vector<int64_t> perItem;    // [1..itemCount]: pairs in which the item differs
  std::vector<VerifyPair> differing;       // in the target's order
  std::vector<VerifyUnpaired> unpaired;    // the target's in its order, then the second set's

  // The second set in hand: record r (0-based) is held[start[r] .. start[r + 1]).
  std::string held;
  std::vector<int64_t> start;

  bool Equal() const { return fault == kVerifyCompared && differingItems == 0 && unpaired.empty(); }
};

// An item's value as compared: without trailing blanks and tabs.
std::string_view TrimmedValue(std::string_view v);

// Runs the comparison. progress(done, total) is called every few hundred records
// (the records read of both sets so far and in all); false from it stops the
// comparison (fault kVerifyStopped). The record store is closed afterwards.
void CompareSets(VerifyComparison& c, const std::function<bool(int64_t, int64_t)>& progress);

// One differing item of a pair, as the listing shows it.
struct VerifyDifference {
  int32_t targetId, secondId;
  int item;
  std::string_view targetValue, secondValue;   // trimmed; valid during the call
};
// Visits the differing items of every differing pair, in order, reading the
// target's records again. 0, or the ReadRecord status (or DOS error) of a record
// that could not be read, or kVerifyVisitStopped when progress (pairs visited,
// pairs; called every few hundred pairs) said stop; the store is closed afterwards.
constexpr int kVerifyVisitStopped = -1;
int VisitDifferences(const VerifyComparison& c, const std::function<void(const VerifyDifference&)>& visit,
                     const std::function<bool(int64_t, int64_t)>& progress = nullptr);
