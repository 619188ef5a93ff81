/*
 * Keeps a set of distinct keys in a hash table with open addressing. The key texts lie end to end
 * in one byte string, and buckets refer to them by number in order of arrival. Grow keeps the
 * buckets at most half full, so the probing in BucketOf always meets an empty one.
 */
#include "tabulate/chunk_keys.h"

#include <algorithm>

namespace {

constexpr int kFirstBits = 6;

inline bool SameKey(const ChunkKeys& keys, const ChunkKeys::Bucket& b, uint64_t tag, const char* p, size_t n) {
  if (b.tag != tag) return false;
  if (TagIsTheKey(tag)) return true;
  const std::string_view key = ChunkKey(keys, b.key);
  return key.size() == n && std::memcmp(key.data(), p, n) == 0;
}

// The bucket that holds the key, or the empty one where it would go.
inline uint32_t BucketOf(const ChunkKeys& keys, uint64_t tag, const char* p, size_t n) {
  const uint32_t mask = (1u << keys.bits) - 1;
  uint32_t b = TagBucket(tag, keys.bits);
  while (keys.bucket[b].key >= 0 && !SameKey(keys, keys.bucket[b], tag, p, n)) b = (b + 1) & mask;
  return b;
}

void Grow(ChunkKeys& keys) {
  keys.bits = keys.bucket.empty() ? kFirstBits : keys.bits + 1;
  std::vector<ChunkKeys::Bucket> old;
  old.swap(keys.bucket);
  keys.bucket.assign(size_t{1} << keys.bits, ChunkKeys::Bucket{0, -1});
  const uint32_t mask = (1u << keys.bits) - 1;
  // Keys in the old buckets are distinct, so moving them needs their tags but no comparison.
  for (const ChunkKeys::Bucket& e : old) {
    if (e.key < 0) continue;
    uint32_t b = TagBucket(e.tag, keys.bits);
    while (keys.bucket[b].key >= 0) b = (b + 1) & mask;
    keys.bucket[b] = e;
  }
}

}  // namespace

// The buckets keep their number, so bits stays valid and a reused set need not grow again.
void ClearChunkKeys(ChunkKeys& keys) {
  keys.bytes.clear();
  keys.end.clear();
  keys.count.clear();
  std::fill(keys.bucket.begin(), keys.bucket.end(), ChunkKeys::Bucket{0, -1});
}

// Returns the key's number, or -1 when it is new and most keys are held already. The count starts
// at 0 and is left to the caller.
int AddChunkKey(ChunkKeys& keys, const char* p, size_t n, size_t most) {
  if (keys.bucket.empty()) Grow(keys);
  const uint64_t tag = KeyTag(p, n);
  const uint32_t b = BucketOf(keys, tag, p, n);
  if (keys.bucket[b].key >= 0) return keys.bucket[b].key;
  if (keys.Used() >= most) return -1;
  const int k = static_cast<int>(keys.Used());
  keys.bytes.append(p, n);
  keys.end.push_back(static_cast<uint32_t>(keys.bytes.size()));
  keys.count.push_back(0);
  keys.bucket[b] = {tag, k};
  // Comes after the bucket is filled, since b is a place in the old buckets. The 33rd key takes 64
  // buckets to 128.
  if (keys.Used() * 2 > keys.bucket.size()) Grow(keys);
  return k;
}

int FindChunkKey(const ChunkKeys& keys, const char* p, size_t n) {
  if (keys.bucket.empty()) return -1;
  return keys.bucket[BucketOf(keys, KeyTag(p, n), p, n)].key;
}

// Keys "12" and "7" give bytes "127" and ends 2, 3, so key 1 runs from 2 to 3. The view holds only
// until bytes changes.
std::string_view ChunkKey(const ChunkKeys& keys, int k) {
  const uint32_t start = k == 0 ? 0 : keys.end[static_cast<size_t>(k) - 1];
  return std::string_view(keys.bytes.data() + start, keys.end[static_cast<size_t>(k)] - start);
}
