#include "tabulate/char_chunks.h"

#include <cstring>

// ---- One-character decomposition ------------------------------------------------

void ClearSplitChunk(SplitChunk& chunk) {
  for (int k = 0; k < chunk.met; ++k) chunk.count[chunk.order[k]] = 0;
  chunk.met = 0;
  chunk.emptyCount = 0;
}

void CountSplitChunk(std::string_view value, SplitChunk& chunk) {
  if (value.empty()) ++chunk.emptyCount;
  for (char c : value) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (chunk.count[b]++ == 0) chunk.order[chunk.met++] = b;
  }
}

void MergeSplitChunk(const SplitChunk& chunk, CharTable& table, CharIndex& index, int32_t& emptyCount) {
  emptyCount += chunk.emptyCount;
  for (int k = 0; k < chunk.met; ++k)
    CountByte(chunk.order[k], static_cast<int32_t>(chunk.count[chunk.order[k]]), table, index);
}

// ---- Ranking and raw values ----------------------------------------------------

namespace {

// Where a key is counted in the chunk: its entry (1..199), or a fresh key k as
// -(k + 1). There is room for a fresh key: KeyChunkHasRoom said so.
int32_t ChunkKeyOf(const char* key, size_t n, KeyChunk& chunk) {
  n = KeyLength(key, n);
  if (chunk.known) {
    if (int e = FindKey(key, n, chunk.known->table, chunk.known->index)) return e;
    if (KeyTableFull(chunk.known->index)) return kKeyEntries;
  }
  return -(AddChunkKey(chunk.fresh, key, n, kChunkKeysMost) + 1);
}

inline void CountUnder(int32_t k, KeyChunk& chunk) {
  if (k > 0) ++chunk.entryCount[k];
  else ++chunk.fresh.count[static_cast<size_t>(-k - 1)];
}

// As CountRankKeys: a value of n bytes gives n keys of n bytes, each all
// MaskByte but for the value's byte at its position; a key is fixed by its
// length, position and byte, so where each such triple went is remembered.
void CountRankChunk(std::string_view value, KeyChunk& chunk) {
  const size_t n = value.size();
  char key[256];
  bool built = false;
  constexpr uint32_t mask = KeyChunk::kCacheSlots - 1;
  for (size_t j = 0; j < n; ++j) {
    const uint8_t b = static_cast<uint8_t>(value[j]);
    const uint32_t code = static_cast<uint32_t>(n) << 16 | static_cast<uint32_t>(j) << 8 | b | 0x1000000u;
    uint32_t slot = (code * 2654435761u) >> 22 & mask;
    while (chunk.cache[slot].code != 0 && chunk.cache[slot].code != code) slot = (slot + 1) & mask;
    if (chunk.cache[slot].code == code) {
      CountUnder(chunk.cache[slot].key, chunk);
      continue;
    }
    if (!built) {
      std::memset(key, static_cast<char>(kMaskByte), n);
      built = true;
    }
    key[j] = value[j];
    const int32_t k = ChunkKeyOf(key, n, chunk);
    key[j] = static_cast<char>(kMaskByte);
    CountUnder(k, chunk);
    // A full cache only stops remembering.
    if (chunk.cached < KeyChunk::kCacheSlots / 2) {
      chunk.cache[slot] = {code, k};
      ++chunk.cached;
    }
  }
}

}  // namespace

void ShareKeys(const KeyTable& table, const KeyIndex& index, KeyShare& share) {
  if (index.claimed <= share.keys) return;
  auto copy = std::make_unique<KnownKeys>();
  copy->table = table;
  copy->index = index;
  share.Publish(std::move(copy), index.claimed);
}

void ClearKeyChunk(KeyChunk& chunk, const KeyShare& share) {
  chunk.known = share.Latest();
  std::memset(chunk.entryCount, 0, sizeof chunk.entryCount);
  ClearChunkKeys(chunk.fresh);
  if (chunk.cached) std::memset(chunk.cache, 0, sizeof chunk.cache);
  chunk.cached = 0;
  chunk.emptyCount = 0;
}

bool KeyChunkHasRoom(bool rank, std::string_view value, const KeyChunk& chunk) {
  return chunk.fresh.Used() + (rank ? value.size() : 1) <= kChunkKeysMost;
}

void CountKeyChunk(bool rank, std::string_view value, KeyChunk& chunk) {
  if (value.empty()) ++chunk.emptyCount;
  else if (rank) CountRankChunk(value, chunk);
  else CountUnder(ChunkKeyOf(value.data(), value.size(), chunk), chunk);
}

void MergeKeyChunk(const KeyChunk& chunk, KeyTable& table, KeyIndex& index, int32_t& emptyCount) {
  emptyCount += chunk.emptyCount;
  // The keys the table held when the chunk began stay under their entries.
  const int known = chunk.known ? chunk.known->index.claimed : 0;
  for (int e = 1; e <= known; ++e) table.count[e - 1] += chunk.entryCount[e];
  if (chunk.entryCount[kKeyEntries] > 0) CountOtherKey(chunk.entryCount[kKeyEntries], table);
  // Then the others in the order the chunk met them, as one scan would have.
  for (size_t k = 0; k < chunk.fresh.Used(); ++k) {
    std::string_view key = ChunkKey(chunk.fresh, static_cast<int>(k));
    CountKey(key.data(), key.size(), table, index, chunk.fresh.count[k]);
  }
}
