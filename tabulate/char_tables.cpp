/*
 * Counts bytes and keys into tables of fixed size and turns them into sorted listing rows. A byte
 * or key is looked up in the index first; a new one claims the next free entry, and once those run
 * out it is counted under the last. Table and index must be cleared and changed together, since
 * the index holds entry numbers of that one table. Ranking builds masked keys and sends them
 * through CountKey, with RankCache in front for those already placed. Entry numbers start at 1, so
 * arrays are read at the number minus 1.
 */
#include "tabulate/char_tables.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"
#include "tabulate/chunk_keys.h"
#include "tabulate/result_listing.h"

// ---- CharTable --------------------------------------------------------------

void InitCharTable(CharTable& table, CharIndex& index) {
  for (int s = 0; s < kCharSlots; ++s) {
    table.count[s] = 0;
    table.slotByte[s] = kFreeSlot;
  }
  table.slotByte[kCharSlots - 1] = kOtherSlot;
  std::memset(index.slotOf, 0, sizeof index.slotOf);
  // Both marker values are sent to slot 51 from the start, so neither can claim a slot and be
  // mistaken for a marker in CharRows.
  index.slotOf[kOtherSlot] = kCharSlots;
  index.slotOf[kFreeSlot] = kCharSlots;
  index.claimed = 0;
}

// The first new byte gets slot 1 and is counted at count[0]. The 51st different byte finds claimed
// at 50 and gets slot 51, which slotOf remembers, so later ones go there directly.
void CountByte(uint8_t b, int32_t times, CharTable& table, CharIndex& index) {
  uint8_t slot = index.slotOf[b];
  if (slot == 0) {
    // The first free slot is claimed; once all 50 are taken, "other" for good.
    if (index.claimed < kCharSlots - 1) {
      slot = static_cast<uint8_t>(++index.claimed);
      table.slotByte[slot - 1] = b;
    } else {
      slot = kCharSlots;
    }
    index.slotOf[b] = slot;
  }
  table.count[slot - 1] += times;
}

void CountBytes(const char* bytes, size_t length, CharTable& table, CharIndex& index) {
  for (size_t i = 0; i < length; ++i) CountByte(static_cast<uint8_t>(bytes[i]), 1, table, index);
}

std::vector<Text> CharRows(const CharTable& table) {
  std::vector<std::pair<uint8_t, int32_t>> slots;
  for (int s = 0; s < kCharSlots; ++s) slots.emplace_back(table.slotByte[s], table.count[s]);
  // Sorting by byte puts the claimed bytes first, then 0xFE for the other slot and 0xFF for free
  // slots, which give no row.
  std::sort(slots.begin(), slots.end());
  std::vector<Text> rows;
  for (auto& [b, count] : slots) {
    if (b < kOtherSlot) rows.push_back(ListingRow(Text(1, static_cast<char>(b)) + "      ", IntToText(count, 0)));
    else if (b == kOtherSlot && count > 0) rows.push_back(ListingRow("その他 ", IntToText(count, 0)));
  }
  return rows;
}

// ---- KeyTable ---------------------------------------------------------------

namespace {

const Text kOtherKey = "その他";

// n must not exceed kKeyBytes; callers cut the key first.
void SetKey(KeyEntry& e, const char* p, size_t n) {
  e.length = static_cast<uint8_t>(n);
  std::memcpy(e.bytes, p, n);
}

}  // namespace

// The key bytes may stay as they are, because a length of 0 marks an entry as unused and SetKey
// overwrites them.
void ClearKeyTable(KeyTable& table, KeyIndex& index) {
  for (int e = 0; e < kKeyEntries; ++e) {
    table.count[e] = 0;
    table.key[e].length = 0;
  }
  std::memset(index.tag, 0, sizeof index.tag);
  std::memset(index.entry, 0, sizeof index.entry);
  index.claimed = 0;
}

size_t KeyLength(const char* bytes, size_t length) {
  if (length <= static_cast<size_t>(kKeyBytes)) return length;
  // Cut where CutText would, without a text for every long value.
  const size_t last = kKeyBytes - 1;
  // A lead byte at position 71 would lose its second half. One single byte followed by two-byte
  // characters has a lead byte there and is cut to 71; two-byte characters alone have a second
  // byte there and keep 72.
  const bool leadLast = sjis::IsLead(static_cast<uint8_t>(bytes[last])) && !sjis::IsSecondByte(bytes, 0, last);
  return leadLast ? kKeyBytes - 1 : kKeyBytes;
}

// The label is set along with the count, so entry 199 keeps length 0, and stays out of the
// listing, until something is counted there.
void CountOtherKey(int32_t times, KeyTable& table) {
  SetKey(table.key[kKeyEntries - 1], kOtherKey.data(), kOtherKey.size());
  table.count[kKeyEntries - 1] += times;
}

namespace {

// Where the key (cut already) is or would go: the entry holding it (0 for none)
// and its bucket, which is empty when it is not held.
struct KeyPlace {
  int entry;
  uint32_t bucket;
  uint64_t tag;
};
[[gnu::always_inline]] inline KeyPlace PlaceOfKey(const char* bytes, size_t length, const KeyTable& table,
                                                  const KeyIndex& index) {
  static_assert(kKeyEntries < 256, "an entry fits in a byte");
  // A key of up to 7 bytes is its tag: most values keyed in (codes, numbers) are
  // found without comparing bytes.
  const uint64_t tag = KeyTag(bytes, length);
  const uint32_t mask = KeyIndex::kBuckets - 1;
  // Probing ends because at most 198 of the 512 buckets are ever filled. Single keys are never
  // removed, so an empty bucket proves that the key is not held.
  for (uint32_t b = TagBucket(tag, KeyIndex::kBucketBits);; b = (b + 1) & mask) {
    const uint64_t there = index.tag[b];
    if (there == 0) return {0, b, tag};
    if (there != tag) continue;
    const int e = index.entry[b];
    const KeyEntry& k = table.key[e - 1];
    if (TagIsTheKey(tag) || (k.length == length && std::memcmp(k.bytes, bytes, length) == 0)) return {e, b, tag};
  }
}

}  // namespace

int FindKey(const char* bytes, size_t length, const KeyTable& table, const KeyIndex& index) {
  return PlaceOfKey(bytes, length, table, index).entry;
}

int CountKey(const char* bytes, size_t length, KeyTable& table, KeyIndex& index, int32_t times) {
  // The cut comes before the lookup, so long values that agree in their cut part share one entry.
  length = KeyLength(bytes, length);
  const KeyPlace at = PlaceOfKey(bytes, length, table, index);
  int e = at.entry;
  if (e == 0) {
    // With 198 keys claimed, a new key gets neither entry nor bucket; it comes this way each time
    // it is met.
    if (KeyTableFull(index)) {
      // The table is full: entry 199 takes the key's count under "その他".
      CountOtherKey(times, table);
      return kKeyEntries;
    }
    e = ++index.claimed;
    SetKey(table.key[e - 1], bytes, length);
    index.tag[at.bucket] = at.tag;
    index.entry[at.bucket] = static_cast<uint8_t>(e);
  }
  table.count[e - 1] += times;
  return e;
}

void ClearRankCache(RankCache& cache) {
  std::memset(cache.code, 0, sizeof cache.code);
  cache.used = 0;
}

// A value "7A" counts two keys, "7" with a mask after it and "A" with a mask before it, shown
// later as "7*" and "*A".
void CountRankKeys(std::string_view value, KeyTable& table, KeyIndex& index, RankCache& cache) {
  size_t n = value.size();
  Text key;
  const uint32_t mask = RankCache::kSlots - 1;
  for (size_t j = 0; j < n; ++j) {
    uint8_t b = static_cast<uint8_t>(value[j]);
    // n and j are below 256: a value holds at most 255 bytes.
    uint32_t code = static_cast<uint32_t>(n) << 16 | static_cast<uint32_t>(j) << 8 | b | 0x1000000u;
    uint32_t slot = (code * 2654435761u) >> 20 & mask;
    while (cache.code[slot] != 0 && cache.code[slot] != code) slot = (slot + 1) & mask;
    if (cache.code[slot] == code) {
      ++table.count[cache.entry[slot] - 1];
      continue;
    }
    // The masked text is built only when a key misses the cache, and once per value.
    if (key.empty()) key.assign(n, static_cast<char>(kMaskByte));
    key[j] = value[j];
    int e = CountKey(key.data(), n, table, index);
    // The mask is put back so that the next key again differs from it in one position only.
    key[j] = static_cast<char>(kMaskByte);
    // A full cache only stops remembering; counting goes on through the table.
    if (cache.used < RankCache::kSlots / 2) {
      cache.code[slot] = code;
      cache.entry[slot] = static_cast<int16_t>(e);
      ++cache.used;
    }
  }
}

std::vector<KeyRow> SortedKeys(const KeyTable& table, bool showMasks) {
  int last = 0;
  for (int e = kKeyEntries; e >= 1; --e)
    if (table.key[e - 1].length > 0) {
      last = e;
      break;
    }
  std::vector<KeyRow> rows;
  for (int e = 1; e <= last; ++e) rows.push_back({Text(table.key[e - 1].bytes, table.key[e - 1].length), table.count[e - 1]});
  // Sorted before the masks become "*": as 0xFD they come after the text bytes, so "1*" stands
  // before "*1". With "*" already in place the order would be reversed.
  std::stable_sort(rows.begin(), rows.end(), [](const KeyRow& a, const KeyRow& b) {
    size_t n = std::min(a.key.size(), b.key.size());
    int c = std::memcmp(a.key.data(), b.key.data(), n);
    return c != 0 ? c < 0 : a.key.size() < b.key.size();
  });
  if (showMasks)
    for (KeyRow& r : rows) std::replace(r.key.begin(), r.key.end(), static_cast<char>(kMaskByte), '*');
  return rows;
}

size_t KeyColumnWidth(const std::vector<KeyRow>& rows) {
  size_t width = 4;
  for (const KeyRow& r : rows) width = std::max(width, r.key.size());
  return width;
}
