#include "maintain/verify_compare.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/record_io.h"
#include "platform/dos_paths.h"

namespace {

// How often the progress callback hears of the records read: often enough for
// an ESC to stop the job at once, seldom enough to cost nothing.
constexpr int32_t kProgressEvery = 256;

RecordView gView;   // the record in hand

// Key values looked up by view, without a string made for each record.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};
using TargetKeyCounts = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;

// Opens a set for reading: an interrupted swap of its files is finished first,
// as every opening of a set does; a file that is missing is not made (opening
// the store would create it). False with the fault set.
bool OpenSet(VerifyComparison& c, const VerifySet& s) {
  FinishInterruptedSwap(s.answerPath);
  c.failedPath = s.answerPath;
  c.failedPointer = s.pointerPath;
  for (const Text& file : {s.answerPath, s.pointerPath}) {
    if (!FileExists(file)) {
      c.fault = kVerifyMissingFile;
      c.failedPath = file;
      return false;
    }
  }
  if (int err = OpenRecordFiles(s.pointerPath, s.answerPath)) {
    c.fault = kVerifyOpenError;
    c.dosError = err;
    return false;
  }
  return true;
}

using Progress = std::function<bool(int64_t, int64_t)>;

// The progress callback every few hundred records; false (the fault set) when it
// says stop.
bool GoOn(VerifyComparison& c, int32_t id, int64_t done, int64_t total, const Progress& progress) {
  if (id % kProgressEvery != 1 || progress(done, total)) return true;
  c.fault = kVerifyStopped;
  return false;
}

bool ReadView(VerifyComparison& c, int32_t id, int wanted) {
  int32_t length = 0;
  int status = 0;
  ReadRecordLineView(id, c.itemCount, c.separator, wanted, gView, length, status);
  if (status == 0) return true;
  c.fault = kVerifyReadError;
  c.dosError = status;
  return false;
}

// The held items of record r, one after the other.
struct HeldItems {
  const std::string& held;
  int64_t pos;
  std::string_view Next() {
    const size_t n = static_cast<uint8_t>(held[static_cast<size_t>(pos)]);
    std::string_view v(held.data() + pos + 1, n);
    pos += 1 + static_cast<int64_t>(n);
    return v;
  }
};

std::string_view HeldKey(const VerifyComparison& c, int32_t r) {
  HeldItems items{c.held, c.start[static_cast<size_t>(r)]};
  std::string_view v;
  for (int i = 1; i <= c.keyItem; ++i) v = items.Next();
  return v;
}

// Reads every record of the second set into c.held.
bool HoldSecondSet(VerifyComparison& c, int64_t& done, int64_t total, const Progress& progress) {
  c.start.assign(1, 0);
  c.start.reserve(static_cast<size_t>(c.secondRecords) + 1);
  c.held.clear();
  c.held.reserve(static_cast<size_t>(std::max<int64_t>(AnswerFileSize(), 0)));
  for (int32_t id = 1; id <= c.secondRecords; ++id, ++done) {
    if (!GoOn(c, id, done, total, progress)) return false;
    if (!ReadView(c, id, c.itemCount)) return false;
    for (int i = 1; i <= c.itemCount; ++i) {
      const std::string_view v = TrimmedValue(gView.item[i]);
      c.held += static_cast<char>(static_cast<uint8_t>(v.size()));
      c.held.append(v.data(), v.size());
    }
    c.start.push_back(static_cast<int64_t>(c.held.size()));
  }
  return true;
}

// Compares the record in hand with held record r: counts the differing items.
void ComparePair(VerifyComparison& c, int32_t targetId, int32_t r) {
  ++c.compared;
  HeldItems items{c.held, c.start[static_cast<size_t>(r)]};
  int differing = 0;
  for (int i = 1; i <= c.itemCount; ++i) {
    const std::string_view second = items.Next();
    const std::string_view target = TrimmedValue(gView.item[i]);
    if (target.size() != second.size() || std::memcmp(target.data(), second.data(), target.size()) != 0) {
      ++differing;
      ++c.perItem[static_cast<size_t>(i)];
    }
  }
  if (differing == 0) return;
  ++c.differingRecords;
  c.differingItems += differing;
  c.differing.push_back({targetId, r + 1});
}

// The comparison paired by RecordId.
void CompareById(VerifyComparison& c, int64_t& done, int64_t total, const Progress& progress) {
  const int32_t pairs = std::min(c.targetRecords, c.secondRecords);
  for (int32_t id = 1; id <= c.targetRecords; ++id, ++done) {
    if (!GoOn(c, id, done, total, progress)) return;
    if (id > pairs) {
      c.unpaired.push_back({true, id, kOnlyInTarget, {}});
      continue;
    }
    if (!ReadView(c, id, c.itemCount)) return;
    ComparePair(c, id, id - 1);
  }
  for (int32_t id = pairs + 1; id <= c.secondRecords; ++id) c.unpaired.push_back({false, id, kOnlyInSecond, {}});
}

// The comparison paired by the key item's value.
void CompareByKey(VerifyComparison& c, int64_t& done, int64_t total, const Progress& progress) {
  constexpr int32_t kTwice = -1;
  // The second set's keys: the held record's index, or kTwice.
  std::unordered_map<std::string_view, int32_t> secondKeys;
  secondKeys.reserve(static_cast<size_t>(c.secondRecords));
  for (int32_t r = 0; r < c.secondRecords; ++r) {
    const std::string_view key = HeldKey(c, r);
    if (key.empty()) continue;
    auto [at, added] = secondKeys.emplace(key, r);
    if (!added) at->second = kTwice;
  }
  // The target's keys, counted in a pass that reads no item after the key.
  TargetKeyCounts targetKeys;
  targetKeys.reserve(static_cast<size_t>(c.targetRecords));
  for (int32_t id = 1; id <= c.targetRecords; ++id, ++done) {
    if (!GoOn(c, id, done, total, progress)) return;
    if (!ReadView(c, id, c.keyItem)) return;
    const std::string_view key = TrimmedValue(gView.item[c.keyItem]);
    if (key.empty()) continue;
    if (auto at = targetKeys.find(key); at != targetKeys.end()) ++at->second;
    else targetKeys.emplace(std::string(key), 1);
  }
  std::vector<bool> paired(static_cast<size_t>(c.secondRecords), false);
  for (int32_t id = 1; id <= c.targetRecords; ++id, ++done) {
    if (!GoOn(c, id, done, total, progress)) return;
    if (!ReadView(c, id, c.itemCount)) return;
    const std::string_view key = TrimmedValue(gView.item[c.keyItem]);
    VerifyUnpairedReason reason = kOnlyInTarget;
    int32_t r = -1;
    if (key.empty()) {
      reason = kKeyEmpty;
    } else if (targetKeys.find(key)->second > 1) {
      reason = kKeyTwiceInTarget;
    } else if (auto at = secondKeys.find(key); at != secondKeys.end()) {
      if (at->second == kTwice) reason = kKeyTwiceInSecond;
      else r = at->second;
    }
    if (r < 0) {
      c.unpaired.push_back({true, id, reason, Text(key)});
      continue;
    }
    paired[static_cast<size_t>(r)] = true;
    ComparePair(c, id, r);
  }
  for (int32_t r = 0; r < c.secondRecords; ++r) {
    if (paired[static_cast<size_t>(r)]) continue;
    const std::string_view key = HeldKey(c, r);
    VerifyUnpairedReason reason = kOnlyInSecond;
    if (key.empty()) reason = kKeyEmpty;
    else if (secondKeys.find(key)->second == kTwice) reason = kKeyTwiceInSecond;
    else if (auto at = targetKeys.find(key); at != targetKeys.end() && at->second > 1)
      reason = kKeyTwiceInTarget;
    c.unpaired.push_back({false, r + 1, reason, Text(key)});
  }
}

}  // namespace

VerifySet VerifySetOf(const Text& designPath) {
  return {designPath, ReplaceExtension(designPath, ".ANS"), ReplaceExtension(designPath, ".PTR")};
}

std::string_view TrimmedValue(std::string_view v) {
  size_t n = v.size();
  while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == '\t')) --n;
  return v.substr(0, n);
}

void CompareSets(VerifyComparison& c, const std::function<bool(int64_t, int64_t)>& progress) {
  c.fault = kVerifyCompared;
  c.dosError = 0;
  c.compared = c.differingRecords = 0;
  c.differingItems = 0;
  c.perItem.assign(static_cast<size_t>(c.itemCount) + 1, 0);
  c.differing.clear();
  c.unpaired.clear();
  if (c.keyItem < 0 || c.keyItem > c.itemCount) c.keyItem = 0;

  // Both sets are opened once before anything is read, so that a missing file
  // is found before the long part of the job.
  if (!OpenSet(c, c.target)) return;
  c.targetRecords = PointerEntries();
  CloseRecordFiles();
  if (!OpenSet(c, c.second)) return;
  c.secondRecords = PointerEntries();
  const int64_t total = int64_t{c.secondRecords} + int64_t{c.targetRecords} * (c.keyItem > 0 ? 2 : 1);
  int64_t done = 0;
  const bool held = HoldSecondSet(c, done, total, progress);
  CloseRecordFiles();
  if (!held) return;
  if (!OpenSet(c, c.target)) return;
  c.targetRecords = std::min(c.targetRecords, PointerEntries());
  if (c.keyItem > 0) CompareByKey(c, done, total, progress);
  else CompareById(c, done, total, progress);
  CloseRecordFiles();
  if (c.fault == kVerifyCompared) progress(total, total);
}

int VisitDifferences(const VerifyComparison& c, const std::function<void(const VerifyDifference&)>& visit,
                     const Progress& progress) {
  if (c.differing.empty()) return 0;
  FinishInterruptedSwap(c.target.answerPath);
  if (int err = OpenRecordFiles(c.target.pointerPath, c.target.answerPath)) return err;
  int status = 0;
  const int64_t total = static_cast<int64_t>(c.differing.size());
  for (int64_t k = 0; k < total; ++k) {
    const VerifyPair& p = c.differing[static_cast<size_t>(k)];
    if (progress && k % kProgressEvery == 0 && !progress(k, total)) {
      status = kVerifyVisitStopped;
      break;
    }
    int32_t length = 0;
    ReadRecordLineView(p.targetId, c.itemCount, c.separator, c.itemCount, gView, length, status);
    if (status != 0) break;
    HeldItems items{c.held, c.start[static_cast<size_t>(p.secondId - 1)]};
    for (int i = 1; i <= c.itemCount; ++i) {
      const std::string_view second = items.Next();
      const std::string_view target = TrimmedValue(gView.item[i]);
      if (target != second) visit({p.targetId, p.secondId, i, target, second});
    }
  }
  CloseRecordFiles();
  return status;
}
