// The tables of the character methods: CharTable (one-character decomposition,
// one per item) and KeyTable (ranking and raw values, one reused per item), with
// the listing rows they give.
//
// The tables themselves are laid out as the memory checks count them and live in
// the heap arena. Each has an index beside it, in ordinary memory, so that a byte
// or key is found without walking the table; the index never changes what is
// counted where: slots are still claimed in the order of first appearance, and a
// full table still sends the rest to its "other" entry.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "tabulate/chunk_keys.h"
#include "ui/text_ops.h"

// ---- CharTable --------------------------------------------------------------

constexpr int kCharSlots = 51;          // 50 bytes of their own, slot 51 "other"
constexpr uint8_t kFreeSlot = 0xFF;
constexpr uint8_t kOtherSlot = 0xFE;
constexpr size_t kCharTableBytes = 255;  // 51 slot bytes and 51 counts

struct CharTable {
  int32_t count[kCharSlots];   // slot s at [s - 1]
  uint8_t slotByte[kCharSlots];
};

struct CharIndex {
  uint8_t slotOf[256];  // the slot counting each byte value; 0 = not met yet
  int claimed;          // slots 1..claimed hold bytes
};

void InitCharTable(CharTable& table, CharIndex& index);
// Counts every byte of the value, as often as it occurs. The bytes 0xFE and 0xFF,
// which no Shift-JIS text holds and which the table uses as its markers, are
// counted under "other".
void CountBytes(const char* bytes, size_t length, CharTable& table, CharIndex& index);
// Counts byte b `times` times, as CountBytes would one by one.
void CountByte(uint8_t b, int32_t times, CharTable& table, CharIndex& index);
// The rows after the header: claimed bytes in ascending order (the byte, six
// blanks, ValueMark, count), then "その他" when its count is above 0.
std::vector<Text> CharRows(const CharTable& table);

// ---- KeyTable ---------------------------------------------------------------

constexpr int kKeyEntries = 199;   // 198 keys of their own, entry 199 "その他"
constexpr int kKeyBytes = 72;
constexpr size_t kKeyTableBytes = 15323;  // 199 keys of 73 bytes, 199 counts
constexpr uint8_t kMaskByte = 0xFD;

struct KeyEntry {
  uint8_t length;
  char bytes[kKeyBytes];
};

struct KeyTable {
  int32_t count[kKeyEntries];   // entry e at [e - 1]
  KeyEntry key[kKeyEntries];
};

// A bucket holds the tag of its key (KeyTag, chunk_keys.h): a key of up to 7
// bytes is found with one comparison, and the entry is read beside it.
struct KeyIndex {
  static constexpr int kBucketBits = 9;
  static constexpr int kBuckets = 1 << kBucketBits;   // well above 198
  uint64_t tag[kBuckets];                // 0 = empty (no key is empty)
  uint8_t entry[kBuckets];
  int claimed;                           // entries 1..claimed hold keys
};

void ClearKeyTable(KeyTable& table, KeyIndex& index);
// The length of a key cut to its first 72 bytes (no lead byte left at the end).
size_t KeyLength(const char* bytes, size_t length);
// Counts one key (`times` times), cut to its first 72 bytes. Returns the entry
// that counted it.
int CountKey(const char* bytes, size_t length, KeyTable& table, KeyIndex& index, int32_t times = 1);
// The entry that holds the key (cut already), 0 when none does; only reads.
int FindKey(const char* bytes, size_t length, const KeyTable& table, const KeyIndex& index);
// Counts under entry 199, "その他" (a full table's count of a key it does not hold).
void CountOtherKey(int32_t times, KeyTable& table);
// True when every entry of its own is taken: no key gets one any more.
inline bool KeyTableFull(const KeyIndex& index) { return index.claimed >= kKeyEntries - 1; }
// The entry of a key of up to 7 bytes (its tag), 0 when the table does not hold
// it: most values keyed in are found so, without a call.
inline int FindShortKey(uint64_t tag, const KeyIndex& index) {
  const uint32_t mask = KeyIndex::kBuckets - 1;
  for (uint32_t b = TagBucket(tag, KeyIndex::kBucketBits); index.tag[b] != 0; b = (b + 1) & mask)
    if (index.tag[b] == tag) return index.entry[b];
  return 0;
}
inline void CountRawKey(std::string_view value, KeyTable& table, KeyIndex& index) {
  if (value.size() < 8)
    if (const int e = FindShortKey(KeyTag(value.data(), value.size()), index)) {
      ++table.count[e - 1];
      return;
    }
  CountKey(value.data(), value.size(), table, index);
}

// Ranking: a value of n bytes gives n keys of n bytes, each all MaskByte but for
// the value's byte at its position. A key is fixed by its length, the position
// and the byte, so the entry each such triple went to is remembered: a key met
// again is counted without being built. (A table never gives an entry back, so
// the entry of a key never changes.)
struct RankCache {
  static constexpr int kSlots = 4096;   // a power of two
  uint32_t code[kSlots];                // length, position and byte, 0 = empty
  int16_t entry[kSlots];
  int used;
};
void ClearRankCache(RankCache& cache);
void CountRankKeys(std::string_view value, KeyTable& table, KeyIndex& index, RankCache& cache);

struct KeyRow {
  Text key;
  int32_t count;
};
// Entries 1..last sorted byte-wise ascending (a prefix first, "その他" among the
// rest by its bytes); with showMasks every MaskByte becomes "*".
std::vector<KeyRow> SortedKeys(const KeyTable& table, bool showMasks);
// The width of the label column: the longest key, at least 4 (the width of ﾃﾞｰﾀ).
size_t KeyColumnWidth(const std::vector<KeyRow>& rows);
