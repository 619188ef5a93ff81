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

struct KeyIndex {
  static constexpr int kBuckets = 512;   // a power of two, well above 198
  int16_t bucket[kBuckets];              // entry numbers, 0 = empty
  int claimed;                           // entries 1..claimed hold keys
};

void ClearKeyTable(KeyTable& table, KeyIndex& index);
// Counts one key, cut to its first 72 bytes (no lead byte left at the end).
// Returns the entry that counted it.
int CountKey(const char* bytes, size_t length, KeyTable& table, KeyIndex& index);
inline void CountRawKey(std::string_view value, KeyTable& table, KeyIndex& index) {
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
