// The character methods' counting of one chunk of records on a worker thread,
// and its merge into the run's tables on the scan's own thread. A merge leaves a
// table exactly as counting the chunk's records one by one would have: the
// tables give their slots and entries to the bytes and keys in the order they
// were first met, so a chunk hands them over in that order.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tabulate/char_tables.h"
#include "tabulate/chunk_keys.h"

// ---- One-character decomposition ------------------------------------------------

struct SplitChunk {
  uint32_t count[256] = {};   // by byte
  uint8_t order[256] = {};    // the bytes in the order first met
  int met = 0;
  int32_t emptyCount = 0;
};
void ClearSplitChunk(SplitChunk& chunk);
void CountSplitChunk(std::string_view value, SplitChunk& chunk);
void MergeSplitChunk(const SplitChunk& chunk, CharTable& table, CharIndex& index, int32_t& emptyCount);

// ---- Ranking and raw values ----------------------------------------------------

// The keys a chunk may meet that the table did not hold when the chunk began,
// before it leaves its records to the scan's thread.
constexpr size_t kChunkKeysMost = 512;

// The table's keys at one moment, for the workers; a new copy whenever the
// table took keys.
struct KnownKeys {
  KeyTable table;   // the keys; the counts are not used
  KeyIndex index;
};
using KeyShare = PublishedKeys<KnownKeys>;
// After a merge: publishes the table's keys when it holds more than the last copy.
void ShareKeys(const KeyTable& table, const KeyIndex& index, KeyShare& share);

struct KeyChunk {
  const KnownKeys* known = nullptr;     // the table's keys when the chunk began
  int32_t entryCount[kKeyEntries + 1];  // the counts of keys it held, by entry (199: "その他", a full table)
  ChunkKeys fresh;                      // the keys it did not hold, in the order met
  // Ranking: (length, position, byte) -> where it is counted: an entry (1..199)
  // or a fresh key k as -(k + 1).
  struct Cached {
    uint32_t code;
    int32_t key;
  };
  static constexpr int kCacheSlots = 1024;   // a power of two
  Cached cache[kCacheSlots];
  int cached = 0;
  int32_t emptyCount = 0;
};
void ClearKeyChunk(KeyChunk& chunk, const KeyShare& share);
// Whether the chunk has room for every key the value may bring (a record is
// counted whole in a chunk or not at all).
bool KeyChunkHasRoom(bool rank, std::string_view value, const KeyChunk& chunk);
void CountKeyChunk(bool rank, std::string_view value, KeyChunk& chunk);
void MergeKeyChunk(const KeyChunk& chunk, KeyTable& table, KeyIndex& index, int32_t& emptyCount);
