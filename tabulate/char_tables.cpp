#include "tabulate/char_tables.h"

#include <algorithm>
#include <cstring>

#include "tabulate/result_listing.h"

// ---- CharTable --------------------------------------------------------------

void InitCharTable(CharTable& table, CharIndex& index) {
  for (int s = 0; s < kCharSlots; ++s) {
    table.count[s] = 0;
    table.slotByte[s] = kFreeSlot;
  }
  table.slotByte[kCharSlots - 1] = kOtherSlot;
  std::memset(index.slotOf, 0, sizeof index.slotOf);
  index.slotOf[kOtherSlot] = kCharSlots;
  index.slotOf[kFreeSlot] = kCharSlots;
  index.claimed = 0;
}

void CountBytes(const char* bytes, size_t length, CharTable& table, CharIndex& index) {
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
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
    ++table.count[slot - 1];
  }
}

std::vector<Text> CharRows(const CharTable& table) {
  std::vector<std::pair<uint8_t, int32_t>> slots;
  for (int s = 0; s < kCharSlots; ++s) slots.emplace_back(table.slotByte[s], table.count[s]);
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

// Eight bytes at a time: raw values are whole sentences, and a byte-wise hash of
// each was a good part of what counting a record cost. Which bucket a key lands
// in changes nothing that is counted or listed.
uint32_t HashBytes(const char* p, size_t n) {
  uint64_t h = n * 0x9E3779B97F4A7C15ull;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  // The last bytes without a copy of variable length (which stalls on its way
  // through memory): two loads that may overlap.
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    h = (h ^ (static_cast<uint64_t>(a) << 32 | b)) * 0xC4CEB9FE1A85EC53ull;
  } else if (n > 0) {
    uint64_t w = static_cast<uint64_t>(static_cast<uint8_t>(p[0])) << 16 |
                 static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 | static_cast<uint8_t>(p[n - 1]);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  }
  // The buckets are taken from the low bits: the high ones, mixed most, go there.
  return static_cast<uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

void SetKey(KeyEntry& e, const char* p, size_t n) {
  e.length = static_cast<uint8_t>(n);
  std::memcpy(e.bytes, p, n);
}

}  // namespace

void ClearKeyTable(KeyTable& table, KeyIndex& index) {
  for (int e = 0; e < kKeyEntries; ++e) {
    table.count[e] = 0;
    table.key[e].length = 0;
  }
  std::memset(index.bucket, 0, sizeof index.bucket);
  index.claimed = 0;
}

int CountKey(const char* bytes, size_t length, KeyTable& table, KeyIndex& index) {
  if (length > static_cast<size_t>(kKeyBytes)) {
    // Cut where CutText would, without a text for every long value.
    static Text first;
    first.assign(bytes, kKeyBytes);
    length = ByteClass(first, kKeyBytes) == 1 ? kKeyBytes - 1 : kKeyBytes;
  }
  uint32_t mask = KeyIndex::kBuckets - 1;
  for (uint32_t b = HashBytes(bytes, length) & mask;; b = (b + 1) & mask) {
    int e = index.bucket[b];
    if (e == 0) {
      if (index.claimed < kKeyEntries - 1) {
        e = ++index.claimed;
        SetKey(table.key[e - 1], bytes, length);
        index.bucket[b] = static_cast<int16_t>(e);
      } else {
        // The table is full: entry 199 takes the key's count under "その他".
        e = kKeyEntries;
        SetKey(table.key[e - 1], kOtherKey.data(), kOtherKey.size());
      }
      ++table.count[e - 1];
      return e;
    }
    const KeyEntry& k = table.key[e - 1];
    if (k.length == length && std::memcmp(k.bytes, bytes, length) == 0) {
      ++table.count[e - 1];
      return e;
    }
  }
}

void ClearRankCache(RankCache& cache) {
  std::memset(cache.code, 0, sizeof cache.code);
  cache.used = 0;
}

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
    if (key.empty()) key.assign(n, static_cast<char>(kMaskByte));
    key[j] = value[j];
    int e = CountKey(key.data(), n, table, index);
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
