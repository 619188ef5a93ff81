// The cell table of cross tabulation and the record step that fills it: each
// record's values turned into segments by their positions' methods, the
// segments joined into cell keys, one count per key, and the mean item's sums
// per cell.
//
// The table lives in the heap arena, laid out as its memory check counts it; the
// keys are text chains. An index beside it finds a key's cell without walking
// the cells; it changes nothing of where a key is counted: cells are still taken
// in the order keys are first met, and once 998 cells hold keys every new key is
// counted in cell 999, "その他".
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/record_store.h"
#include "core/text_chain.h"
#include "tabulate/chunk_keys.h"
#include "tabulate/cross_script.h"

constexpr int kCells = 999;
constexpr char kCellValueMark = '\xFF';   // ends each segment of a key
constexpr char kTailMark = '\xFE';        // sorts after every text byte
constexpr char kCellMask = '\xFD';        // the other positions of a method-2 segment
constexpr size_t kLongestKey = 250;

struct CellTable {
  TextChain key[kCells + 1];   // cell c at [c]
  int32_t count[kCells + 1];
  int32_t invalid[kCells + 1];   // mean values that were no numbers
  double ref[kCells + 1], s1[kCells + 1], s2[kCells + 1], max[kCells + 1], min[kCells + 1];
};

struct CellKeyIndex {
  static constexpr int kBuckets = 2048;   // a power of two, about twice the cells
  uint16_t bucket[kBuckets];              // cell numbers, 0 = empty
  uint32_t hash[kCells + 1];
  uint16_t length[kCells + 1];
  int used;                               // cells 1..used hold keys (999 counts too)
};

// Empties every key (their chains go back to the heap) and zeroes the numbers.
void ClearCells(CellTable& cells, CellKeyIndex& index);
// The cell that counts the key: the cell holding it, else the next free one with
// the key stored, else cell 999 with the key "その他". 0 when the heap has no room
// for the key.
int FindCell(const char* key, size_t length, CellTable& cells, CellKeyIndex& index);
// Cells 1..n are in use.
inline int CellsInUse(const CellKeyIndex& index) { return index.used; }

// The texts of the method-4 classes met so far, per position, so that a scan does
// not format the same class bounds for every record; with each the numbers its
// bounds print as, which decide what it holds.
struct ClassTexts {
  static constexpr int kSlots = 1024;
  struct Slot {
    bool used = false;
    double quotient = 0;
    Text text;
    double low = 0, high = 0;   // the values from low up to (not including) high
  };
  std::vector<Slot> slot[kCrossPositions + 1];
  Text below[kCrossPositions + 1];   // text(base) " 未満", once per position
  double belowTop[kCrossPositions + 1] = {};   // what text(base) prints as; valid with below
  Text uncached[kCrossPositions + 1];   // this record's class where the quotient is too big to cache
};
void ClearClassTexts(ClassTexts& texts);

// Counts one record: for every combination of the positions of its method-1 and
// method-2 values (the first position fastest), the key is built, its cell
// counted and the mean item's value added. A method-4 segment is "無効データ",
// "空のデータ", text(base) " 未満" or text(lo) "～<" text(lo + width), with
// lo = Int((x - base) / width) * width + base and no top class; the quotient is
// stepped where the value lies outside the numbers the label prints (5.8 with
// width 0.1 belongs under "5.8～<5.9", not "5.7～<5.8"). Widens the positions'
// segment widths.
// values is indexed by item. False when the heap had no room for a new key.
bool CountRecord(CrossSet& set, const std::vector<Text>& values, CellTable& cells, CellKeyIndex& index,
                 ClassTexts& classTexts);

// ---- A chunk of records counted on a worker thread ------------------------------
//
// The cells are taken by the keys in the order they are first met, and the sums
// of a mean item are added in record order. A chunk looks its keys up among the
// cells the table had when the chunk began (a cell never changes its key), keeps
// the keys it did not find in the order it met them, and with a mean item every
// key it counted, in order, with the record's value. The merge hands them to the
// table in that order, chunk after chunk: the table ends as one scan left it.

// The table's keys at one moment, for the workers: key k is cell k + 1's; a
// new copy whenever the table took keys.
struct KnownCells {
  ChunkKeys keys;
  bool full = false;   // no key takes a cell of its own any more
};
using CellShare = PublishedKeys<KnownCells>;
// Publishes the table's keys when it holds more than the last copy.
void ShareCells(const CellTable& cells, const CellKeyIndex& index, CellShare& share);

struct CellChunk {
  CrossSet set;                     // the set, with the segment widths of this chunk
  ClassTexts classTexts;
  const KnownCells* known = nullptr;   // the table's keys when the chunk began
  std::vector<int32_t> cellCount;   // without a mean item: the counts of known keys, by cell
  ChunkKeys fresh;                  // the keys not known, in the order met, with their counts
  struct Counted {
    int32_t key;   // its cell, or a fresh key k as -(k + 1)
    bool valid;    // the mean value
    double x;
  };
  std::vector<Counted> counted;     // with a mean item: every key counted, in order
};
void ClearCellChunk(const CrossSet& set, const CellShare& share, CellChunk& chunk);
// Counts a record into the chunk; false, counting nothing, when the chunk has
// no room for the keys the record gives.
bool CountCellChunk(const RecordView& record, CellChunk& chunk);
// The chunk into the table and the set's segment widths; false when the heap has
// no room for a key (as CountRecord).
bool MergeCellChunk(const CellChunk& chunk, CrossSet& set, CellTable& cells, CellKeyIndex& index);
