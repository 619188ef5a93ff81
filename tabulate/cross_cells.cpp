#include "tabulate/cross_cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/heap_arena.h"
#include "tabulate/number_rule.h"

namespace {

const Text kOtherKey = Text(1, kTailMark) + "その他";
const Text kOverflowKey = Text(1, kTailMark) + "データ長さオーバー";
const Text kBlank = " ";

// A key's hash for the index: from its tag (chunk_keys.h), which is the key
// itself for the short keys most cells have.
inline uint32_t HashBytes(const char* p, size_t n) {
  return static_cast<uint32_t>((KeyTag(p, n) * 0x9E3779B97F4A7C15ull) >> 32);
}

bool ChainEquals(const TextChain& chain, const char* text, size_t length) {
  size_t pos = 0;
  for (const ChainChunk* c = chain.head; c; c = static_cast<const ChainChunk*>(HeapDeref(c->next))) {
    if (pos + c->length > length || std::memcmp(c->bytes, text + pos, c->length) != 0) return false;
    pos += c->length;
  }
  return pos == length;
}

// The key of a combination while it is built: the longest is 250 bytes and the
// segment that carried it past, up to 255 bytes, with its mark.
struct KeyBuffer {
  char bytes[kLongestKey + 256 + 1];
  size_t length = 0;
  bool over = false;   // past 250 bytes: the overflow cell's

  void Add(const char* seg, size_t n) {
    if (over) return;
    // Segments are mostly a few bytes: copied here rather than through a call.
    for (size_t i = 0; i < n; ++i) bytes[length + i] = seg[i];
    length += n;
    bytes[length++] = kCellValueMark;
    over = length > kLongestKey;
  }
};

Text ClassBounds(double lo, double width) { return RealToText(lo) + "～<" + RealToText(lo + width); }

// Class q >= 0 of a position (its lower bound q |width| + base) from the cache,
// formatted and measured when it is not there.
const ClassTexts::Slot& ClassSlot(double q, const CrossPosition& pos, int p, ClassTexts& texts) {
  std::vector<ClassTexts::Slot>& slots = texts.slot[p];
  if (slots.empty()) slots.resize(ClassTexts::kSlots);
  ClassTexts::Slot& s = slots[static_cast<size_t>(static_cast<int64_t>(q)) & (ClassTexts::kSlots - 1)];
  if (!s.used || s.quotient != q) {
    const double w = std::fabs(pos.classWidth);
    s.used = true;
    s.quotient = q;
    // Under a negative width the quotient of a label was -q and its lower bound
    // (-q) width, the same number: such labels read as they always did.
    s.text = ClassBounds(q * w + pos.classBase, pos.classWidth);
    s.low = PrintedValue(q * w + pos.classBase);
    s.high = PrintedValue((q + 1) * w + pos.classBase);
  }
  return s;
}

// The class of a valid number: the quotient Int(d / width) first, then a step
// or two to the class whose printed bounds hold the value (the quotient misses
// where a bound itself is rounded: 0.3 / 0.1 is 2.9999999999999996). q = -1 is
// "below the base". Bounds that print alike (a width far below the sixth
// decimal) give labels alike, so the steps are held to a few.
const Text& CachedClass(double x, const CrossPosition& pos, int p, ClassTexts& texts) {
  if (texts.below[p].empty()) {
    texts.below[p] = RealToText(pos.classBase) + " 未満";
    texts.belowTop[p] = PrintedValue(pos.classBase);
  }
  const double w = std::fabs(pos.classWidth);
  const double d = x - pos.classBase;
  double q = d < 0 ? -1 : std::trunc(d / w);
  if (!(q < 4503599627370496.0)) {   // 2^52: beyond a step of one
    texts.uncached[p] = ClassBounds(q * w + pos.classBase, pos.classWidth);
    return texts.uncached[p];
  }
  for (int step = 0; step < 4; ++step) {
    if (q >= 0 && x < ClassSlot(q, pos, p, texts).low) --q;
    else if (x >= (q < 0 ? texts.belowTop[p] : ClassSlot(q, pos, p, texts).high)) ++q;
    else break;
  }
  return q < 0 ? texts.below[p] : ClassSlot(q, pos, p, texts).text;
}

void AddMean(CellTable& cells, int c, bool valid, double x) {
  if (!valid) {
    ++cells.invalid[c];
    return;
  }
  if (cells.count[c] - cells.invalid[c] == 1) cells.ref[c] = cells.max[c] = cells.min[c] = x;
  const double dx = x - cells.ref[c];
  cells.s1[c] += dx;
  cells.s2[c] += dx * dx;
  if (cells.max[c] < x) cells.max[c] = x;
  if (cells.min[c] > x) cells.min[c] = x;
}

// The mean item's value of a record: valid (a number, or empty under null
// handling 2, which counts as 0) and the number.
template <class ValueOf>
void MeanOfRecord(const CrossSet& set, ValueOf valueOf, bool& valid, double& x) {
  const CrossPosition& mean = set.position[set.keyCount + 1];
  const std::string_view v = valueOf(mean.item);
  x = 0;
  valid = v.empty() && mean.nullHandling == 2 ? true : ReadNumber(v, x);
}

// The cell keys of a record in the order the record step counts them (the first
// position fastest): emit(key, length) for each, false from emit stops. Widens
// the positions' segment widths. valueOf(item) is the item's value.
template <class ValueOf, class Emit>
bool CellKeysOfRecord(CrossSet& set, ValueOf valueOf, ClassTexts& classTexts, Emit emit) {
  static const Text kInvalid = "無効データ", kEmpty = "空のデータ";
  const int k = set.keyCount;
  std::string_view value[kCrossPositions + 1];
  const Text* classText[kCrossPositions + 1];   // method-4 positions only
  int len[kCrossPositions + 1], at[kCrossPositions + 1];
  for (int p = 1; p <= k; ++p) {
    const CrossPosition& pos = set.position[p];
    value[p] = valueOf(pos.item);
    len[p] = at[p] = 1;
    if (pos.method == 1 || pos.method == 2) {
      // An empty value still takes part: as one blank.
      if (value[p].empty()) value[p] = kBlank;
      len[p] = static_cast<int>(value[p].size());
    } else if (pos.method == 4) {
      double x;
      if (!ReadNumber(value[p], x)) classText[p] = value[p].empty() ? &kEmpty : &kInvalid;
      else classText[p] = &CachedClass(x, pos, p, classTexts);
    }
  }
  char masked[256];
  KeyBuffer key;
  for (;;) {
    key.length = 0;
    key.over = false;
    for (int p = 1; p <= k; ++p) {
      CrossPosition& pos = set.position[p];
      const char* seg;
      size_t n;
      switch (pos.method) {
        case 1:
          seg = value[p].data() + (at[p] - 1);
          n = 1;
          break;
        case 2:
          std::memset(masked, kCellMask, static_cast<size_t>(len[p]));
          masked[at[p] - 1] = value[p][static_cast<size_t>(at[p] - 1)];
          seg = masked;
          n = static_cast<size_t>(len[p]);
          break;
        case 4:
          seg = classText[p]->data();
          n = classText[p]->size();
          break;
        default:
          seg = value[p].data();
          n = value[p].size();
          break;
      }
      // Past 250 bytes the key is the overflow cell's, whatever follows; the
      // widths still take in every segment.
      key.Add(seg, n);
      if (n > pos.segmentWidth) pos.segmentWidth = static_cast<uint8_t>(n > 255 ? 255 : n);
    }
    const bool overflow = key.over || (key.length > 0 && key.bytes[0] == kTailMark);
    if (!(overflow ? emit(kOverflowKey.data(), kOverflowKey.size()) : emit(key.bytes, key.length))) return false;
    if (k < 1) break;
    ++at[1];
    for (int p = 1; p < k; ++p)
      if (at[p] > len[p]) {
        ++at[p + 1];
        at[p] = 1;
      }
    if (at[k] > len[k]) break;
  }
  return true;
}

// The cell keys a record gives, held at most: one for each combination of the
// bytes of its method-1 and method-2 values.
template <class ValueOf>
int64_t CellKeysOf(const CrossSet& set, ValueOf valueOf, int64_t most) {
  int64_t n = 1;
  for (int p = 1; p <= set.keyCount && n <= most; ++p) {
    const CrossPosition& pos = set.position[p];
    if (pos.method == 1 || pos.method == 2) n *= std::max<int64_t>(1, static_cast<int64_t>(valueOf(pos.item).size()));
  }
  return std::min(n, most + 1);
}

// Cell 999 takes every key that finds no free cell: "その他", its key stored
// once, when the first such key comes. 0 when the heap has no room for the key.
int OtherCell(CellTable& cells, CellKeyIndex& index) {
  if (index.used < kCells) {
    bool ok = true;
    SetChainText(cells.key[kCells], kOtherKey, ok);
    if (!ok) return 0;
    index.used = kCells;
  }
  return kCells;
}

}  // namespace

void ClearCells(CellTable& cells, CellKeyIndex& index) {
  bool ok;
  for (int c = 1; c <= kCells; ++c)
    if (cells.key[c].head) SetChainText(cells.key[c], "", ok);
  std::memset(cells.count, 0, sizeof cells.count);
  std::memset(cells.invalid, 0, sizeof cells.invalid);
  for (int c = 0; c <= kCells; ++c) cells.ref[c] = cells.s1[c] = cells.s2[c] = cells.max[c] = cells.min[c] = 0;
  std::memset(index.bucket, 0, sizeof index.bucket);
  index.used = 0;
}

int FindCell(const char* key, size_t length, CellTable& cells, CellKeyIndex& index) {
  const uint32_t h = HashBytes(key, length);
  const uint32_t mask = CellKeyIndex::kBuckets - 1;
  uint32_t b = h & mask;
  for (;; b = (b + 1) & mask) {
    int c = index.bucket[b];
    if (c == 0) break;
    if (index.hash[c] == h && index.length[c] == length && ChainEquals(cells.key[c], key, length)) return c;
  }
  bool ok = true;
  if (index.used < kCells - 1) {
    int c = index.used + 1;
    SetChainText(cells.key[c], Text(key, length), ok);
    if (!ok) return 0;
    index.used = c;
    index.bucket[b] = static_cast<uint16_t>(c);
    index.hash[c] = h;
    index.length[c] = static_cast<uint16_t>(length);
    return c;
  }
  return OtherCell(cells, index);
}

void ClearClassTexts(ClassTexts& texts) {
  for (int p = 0; p <= kCrossPositions; ++p) {
    texts.slot[p].clear();
    texts.below[p].clear();
    texts.uncached[p].clear();
  }
}

bool CountRecord(CrossSet& set, const std::vector<Text>& values, CellTable& cells, CellKeyIndex& index,
                 ClassTexts& classTexts) {
  auto valueOf = [&](int item) { return std::string_view(values[static_cast<size_t>(item)]); };
  bool meanValid = false;
  double meanValue = 0;
  if (set.HasMean()) MeanOfRecord(set, valueOf, meanValid, meanValue);
  return CellKeysOfRecord(set, valueOf, classTexts, [&](const char* key, size_t length) {
    int c = FindCell(key, length, cells, index);
    if (c == 0) return false;
    ++cells.count[c];
    if (set.HasMean()) AddMean(cells, c, meanValid, meanValue);
    return true;
  });
}

// ---- A chunk of records counted on a worker thread ------------------------------

namespace {

// What a chunk holds at most before it leaves its records to the scan's thread.
constexpr int64_t kChunkKeysMost = 4096;
constexpr int64_t kChunkCountedMost = 1 << 16;

}  // namespace

void ShareCells(const CellTable& cells, const CellKeyIndex& index, CellShare& share) {
  const int used = std::min(index.used, kCells - 1);
  if (used <= share.keys) return;
  auto copy = std::make_unique<KnownCells>();
  for (int c = 1; c <= used; ++c) {
    const Text key = GetChainText(cells.key[c]);
    AddChunkKey(copy->keys, key.data(), key.size(), kCells);
  }
  copy->full = used >= kCells - 1;
  share.Publish(std::move(copy), used);
}

void ClearCellChunk(const CrossSet& set, const CellShare& share, CellChunk& chunk) {
  // The class texts stay: they belong to the set, and the chunks are made anew
  // for each set.
  chunk.set = set;
  for (int p = 1; p <= chunk.set.count; ++p) chunk.set.position[p].segmentWidth = 0;
  chunk.known = share.Latest();
  ClearChunkKeys(chunk.fresh);
  chunk.cellCount.assign(kCells + 1, 0);
  chunk.counted.clear();
}

bool CountCellChunk(const RecordView& record, CellChunk& chunk) {
  auto valueOf = [&](int item) { return record.item[item]; };
  const int64_t keys = CellKeysOf(chunk.set, valueOf, kChunkCountedMost);
  const bool full = chunk.known && chunk.known->full;
  if (!full && static_cast<int64_t>(chunk.fresh.Used()) + keys > kChunkKeysMost) return false;
  const bool mean = chunk.set.HasMean();
  if (mean && static_cast<int64_t>(chunk.counted.size()) + keys > kChunkCountedMost) return false;
  bool valid = false;
  double x = 0;
  if (mean) MeanOfRecord(chunk.set, valueOf, valid, x);
  return CellKeysOfRecord(chunk.set, valueOf, chunk.classTexts, [&](const char* key, size_t length) {
    int32_t k = 0;
    if (chunk.known) {
      const int found = FindChunkKey(chunk.known->keys, key, length);
      k = found >= 0 ? found + 1 : full ? kCells : 0;
    }
    if (k > 0) {
      if (!mean) ++chunk.cellCount[static_cast<size_t>(k)];
    } else {
      const int f = AddChunkKey(chunk.fresh, key, length, static_cast<size_t>(kChunkKeysMost));
      if (!mean) ++chunk.fresh.count[static_cast<size_t>(f)];
      k = -(f + 1);
    }
    if (mean) chunk.counted.push_back({k, valid, x});
    return true;
  });
}

bool MergeCellChunk(const CellChunk& chunk, CrossSet& set, CellTable& cells, CellKeyIndex& index) {
  for (int p = 1; p <= set.count; ++p)
    set.position[p].segmentWidth = std::max(set.position[p].segmentWidth, chunk.set.position[p].segmentWidth);
  // The cells of the keys not known, taken in the order the chunk met them.
  std::vector<int> cellOf(chunk.fresh.Used());
  for (size_t k = 0; k < chunk.fresh.Used(); ++k) {
    const std::string_view key = ChunkKey(chunk.fresh, static_cast<int>(k));
    if ((cellOf[k] = FindCell(key.data(), key.size(), cells, index)) == 0) return false;
  }
  if (set.HasMean()) {
    for (const CellChunk::Counted& e : chunk.counted) {
      int c = e.key > 0 ? e.key : cellOf[static_cast<size_t>(-e.key - 1)];
      if (c == kCells && (c = OtherCell(cells, index)) == 0) return false;
      ++cells.count[c];
      AddMean(cells, c, e.valid, e.x);
    }
    return true;
  }
  // The known cells hold the same keys as when the chunk began.
  for (int c = 1; c < kCells; ++c) cells.count[c] += chunk.cellCount[static_cast<size_t>(c)];
  if (chunk.cellCount[kCells] > 0) {
    if (OtherCell(cells, index) == 0) return false;
    cells.count[kCells] += chunk.cellCount[kCells];
  }
  for (size_t k = 0; k < chunk.fresh.Used(); ++k) cells.count[cellOf[k]] += chunk.fresh.count[k];
  return true;
}
