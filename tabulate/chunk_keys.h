// The keys one chunk of a scan met, for the tables that count only the first
// keys met (the 198 keys of ranking and raw values, the 999 cells of cross
// tabulation): a worker thread cannot know which of its keys the table will
// still take, so it keeps them in the order it met them first, each with its
// count, and the merge hands them to the table in that order, chunk after chunk.
// That is the order the table would have met them in one scan.

#pragma once
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A key's tag, never 0: keys of up to 7 bytes are their bytes and their length,
// so that comparing tags compares the keys; a longer key's tag is its length and
// a hash of it, and equal tags are compared byte by byte.
inline uint64_t KeyTag(const char* p, size_t n) {
  if (n < 8) {
    uint64_t bytes;
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      bytes = a | (static_cast<uint64_t>(b) >> (8 * (8 - n))) << 32;
    } else if (n > 0) {
      bytes = static_cast<uint64_t>(static_cast<uint8_t>(p[0])) | static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 |
              static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << 16;
    } else {
      bytes = 0;
    }
    return bytes | static_cast<uint64_t>(8 + n) << 56;   // never 0
  }
  uint64_t h = n * 0x9E3779B97F4A7C15ull;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (n > 0) {
    uint64_t w;
    std::memcpy(&w, p + n - 8, 8);   // the key is at least 8 bytes long
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  }
  return (h >> 8) | uint64_t{0xFF} << 56;
}
inline bool TagIsTheKey(uint64_t tag) { return (tag >> 59) == 1; }
// The bucket of a tag among 2^bits.
inline uint32_t TagBucket(uint64_t tag, int bits) {
  return static_cast<uint32_t>((tag * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

struct ChunkKeys {
  std::string bytes;                // the keys one after the other
  std::vector<uint32_t> end;        // key k is bytes [end[k - 1] (0 for k = 0), end[k])
  std::vector<int32_t> count;       // by key
  struct Bucket {
    uint64_t tag;
    int32_t key;   // -1: empty
  };
  std::vector<Bucket> bucket;       // 2^bits of them
  int bits = 0;
  size_t Used() const { return count.size(); }
};

void ClearChunkKeys(ChunkKeys& keys);
// The number of the key (0-based), a new one (count 0) when it was not met yet;
// -1 for a new key when `most` keys are held already.
int AddChunkKey(ChunkKeys& keys, const char* p, size_t n, size_t most);
// The number of the key, -1 when it is not held.
int FindChunkKey(const ChunkKeys& keys, const char* p, size_t n);
std::string_view ChunkKey(const ChunkKeys& keys, int k);

// The latest copy of a table's keys, for the workers to look keys up in while
// the table counts on (a table only ever adds keys, so what a copy holds the
// table holds under the same entries ever after). Every copy published stays
// for the scan: a worker may still read an older one.
template <class Copy>
struct PublishedKeys {
  std::atomic<const Copy*> latest{nullptr};
  std::vector<std::unique_ptr<Copy>> copies;
  int keys = 0;   // the keys the latest copy holds

  void Publish(std::unique_ptr<Copy> copy, int keyCount) {
    keys = keyCount;
    latest.store(copy.get(), std::memory_order_release);
    copies.push_back(std::move(copy));
  }
  const Copy* Latest() const { return latest.load(std::memory_order_acquire); }
};
