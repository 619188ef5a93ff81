/*
 * Counts the values of the chosen items over the record range and writes a listing block per item:
 * by single bytes in TabulateSplit, by whole keys in TabulateKeys, which serves both ranking and
 * raw values. Each run takes tables from the heap arena, opens the results, hands the scan a
 * ScanCounting made of lambdas and turns the filled tables into listings. The lambdas reach
 * tables, indexes and chunks by reference, so these must stay in place until the scan returns.
 * ForgetChains has to come before freeAll, which gives the chains and tables back.
 */
#include "tabulate/char_methods.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "platform/heap_arena.h"
#include "tabulate/char_chunks.h"
#include "tabulate/char_tables.h"
#include "tabulate/percentages.h"
#include "tabulate/record_scan.h"
#include "tabulate/result_listing.h"
#include "tabulate/tabulation_setup.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// Records counted one by one at the start of a ranking or raw scan in chunks.
constexpr int64_t kKeysFirstOneByOne = 2048;

// ---- One-character decomposition -----------------------------------------------

struct SplitItem {
  CharTable* table = nullptr;   // in the heap arena
  CharIndex index;
  int32_t emptyCount = 0;
};

// Reads through s.table, so it may be called only for items that were given a table; the others
// keep a null pointer.
std::vector<Text> SplitListing(int item, const SplitItem& s) {
  std::vector<Text> lines{RangeTitle("単純集計：１字分解 / ID = "), ItemHeading(item)};
  if (s.emptyCount > 0) lines.push_back(ListingRow("空のデータ数 ", IntToText(s.emptyCount, 0)));
  lines.push_back(ListingRow("ﾃﾞｰﾀ   ", "ｶｳﾝﾄ"));
  for (Text& row : CharRows(*s.table)) lines.push_back(std::move(row));
  return WithResultOptions(std::move(lines), MethodSplit, item, RangeSize());
}

// ---- Ranking and raw values ---------------------------------------------------

std::vector<Text> KeyListing(bool rank, int item, int32_t emptyCount, const KeyTable& table) {
  std::vector<Text> lines{RangeTitle(rank ? "単純集計：１字順位 / ID = " : "単純集計：無加工   / ID = "),
                          ItemHeading(item)};
  if (emptyCount > 0) lines.push_back(ListingRow("空のデータ数   ", IntToText(emptyCount, 0)));
  std::vector<KeyRow> rows = SortedKeys(table, rank);
  // Heading and rows both get a label column of width + 1. With a longest key of 6 bytes the
  // heading's 4 are followed by 3 blanks and a 2-byte key by 5, which makes 7 each time. The least
  // width of 4 keeps both blank counts at 1 or more.
  size_t width = KeyColumnWidth(rows);
  lines.push_back(ListingRow("ﾃﾞｰﾀ" + RepeatChar(static_cast<int>(width - 3), ' '), "ｶｳﾝﾄ"));
  for (const KeyRow& r : rows)
    lines.push_back(ListingRow(r.key + RepeatChar(static_cast<int>(width - r.key.size() + 1), ' '), IntToText(r.count, 0)));
  return WithResultOptions(std::move(lines), rank ? MethodRank : MethodRaw, item, RangeSize());
}

// One item's counting for ranking or raw values: its table in the heap arena and
// the indexes beside it.
struct KeyCounter {
  int item = 0;
  // Null while no block is held; the freeing loops go by this.
  KeyTable* table = nullptr;
  KeyIndex index;
  // Filled by ranking only. Its entry numbers mean entries of this table and of no other.
  RankCache cache;
  int32_t emptyCount = 0;
  std::unique_ptr<KeyShare> share;   // the table's keys for the workers

  // Has to run before each scan, because a new block comes unset and a reused one still holds the
  // keys of the item before. Table, index and cache are cleared together: an old entry number left
  // in the cache would add to whatever key claims that entry next.
  void Clear() {
    ClearKeyTable(*table, index);
    ClearRankCache(cache);
    emptyCount = 0;
    share = std::make_unique<KeyShare>();
  }
  void Count(bool rank, std::string_view v) {
    // Empty values stop here, since a tag of 0 marks a free bucket in the index and the table
    // therefore cannot hold an empty key.
    if (v.empty()) ++emptyCount;
    else if (rank) CountRankKeys(v, *table, index, cache);
    else CountRawKey(v, *table, index);
  }
};

// The counting of a scan over the counters' items, record after record and in
// chunks. The first records are counted one by one: most items have met the
// most of their keys by then, and the chunks mostly only look them up.
ScanCounting KeyCounting(bool rank, std::vector<KeyCounter>& counters, size_t used,
                         std::vector<std::vector<KeyChunk>>& chunks) {
  ScanCounting c;
  c.lastItem = 0;
  // The highest item number is also the width of one record in the values that run receives.
  for (size_t k = 0; k < used; ++k) c.lastItem = std::max(c.lastItem, counters[k].item);
  c.firstOneByOne = kKeysFirstOneByOne;
  c.step = [&, rank, used] {
    for (size_t k = 0; k < used; ++k) counters[k].Count(rank, ScanItem(counters[k].item));
    return true;
  };
  // Values lie record after record, items counted from 1. With width 5, item 3 of record 2 (the
  // third) is at 2 * 5 + 3 - 1 = 12.
  c.run = [&, rank, used, width = c.lastItem](const std::string_view* items, int records) {
    for (size_t k = 0; k < used; ++k)
      for (int r = 0; r < records; ++r) counters[k].Count(rank, items[r * width + counters[k].item - 1]);
  };
  // Each slot gets a chunk per counter, and the keys the tables hold by now are shared before any
  // chunk is cleared against them.
  c.prepare = [&, used](int slots) {
    chunks.assign(static_cast<size_t>(slots), std::vector<KeyChunk>(used));
    for (size_t k = 0; k < used; ++k) ShareKeys(*counters[k].table, counters[k].index, *counters[k].share);
  };
  c.clear = [&, used](int slot) {
    for (size_t k = 0; k < used; ++k) ClearKeyChunk(chunks[static_cast<size_t>(slot)][k], *counters[k].share);
  };
  c.count = [&, rank, used](int slot, const RecordView& record) {
    std::vector<KeyChunk>& chunk = chunks[static_cast<size_t>(slot)];
    // Room is asked for all items before the first one is counted. Refusing halfway would leave
    // the record counted for some items and not for others.
    for (size_t k = 0; k < used; ++k)
      if (!KeyChunkHasRoom(rank, record.item[counters[k].item], chunk[k])) return false;
    for (size_t k = 0; k < used; ++k) CountKeyChunk(rank, record.item[counters[k].item], chunk[k]);
    return true;
  };
  // New keys claim entries in the order they arrive, so the chunks have to be merged in record
  // order for a full table to keep the same keys as counting one by one.
  c.merge = [&, used](int slot) {
    for (size_t k = 0; k < used; ++k) {
      KeyCounter& counter = counters[k];
      MergeKeyChunk(chunks[static_cast<size_t>(slot)][k], *counter.table, counter.index, counter.emptyCount);
      // The merge may have added keys to the table, so they are shared again for the chunks still
      // to come.
      ShareKeys(*counter.table, counter.index, *counter.share);
    }
    return true;
  };
  return c;
}

// Gives bare memory, or null when the arena has none: no constructor runs, and KeyCounter::Clear
// must set the table up before it is counted into.
KeyTable* NewKeyTable() { return static_cast<KeyTable*>(HeapAlloc(sizeof(KeyTable))); }

// With a table for each item, one scan fills them all and the blocks are written afterwards.
// Otherwise counters[0] is cleared, filled and listed for one item after the other.
void TabulateKeys(const ItemSelection& selection, bool rank) {
  // 199 * 73 + 199 * 4 gives the 15323 bytes asked for here, but sizeof(KeyTable) is rounded up to
  // 15324 to align the counts. The allocation is therefore tested for null as well.
  if (HeapLargestBlock() < kKeyTableBytes) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  std::vector<int> chosen = ChosenItems(selection);
  // There is one counter even when no item is chosen, because counters[0] is used without asking.
  std::vector<KeyCounter> counters(chosen.empty() ? 1 : chosen.size());
  counters[0].table = NewKeyTable();
  if (!counters[0].table) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  // Tables go back in the reverse order of their allocation, after the chains; counters without a
  // table are passed over.
  auto freeAll = [&] {
    FreeChains(tabulationBuffer);
    for (size_t k = counters.size(); k-- > 0;)
      if (counters[k].table) HeapFree(counters[k].table, sizeof(KeyTable));
  };
  ForgetChains(tabulationBuffer);
  // Asked with the first table already taken, so the reserve is what is left beside it.
  if (HeapFreeBytes() < ChainReserve()) {
    ReportError(kMsg13NoMemory, 'K', "");
    freeAll();
    return;
  }
  // The one table is what the memory of the machine this was made for allowed:
  // one scan per item. Where a table for every item fits beside the record
  // buffer's reserve, one scan counts them all, as the other methods do; the
  // blocks are the same.
  bool together = chosen.size() > 1;
  // The first table that does not fit turns together off and ends the loop: either all items get
  // one or the run falls back to a single table.
  for (size_t k = 1; together && k < counters.size(); ++k) {
    if (HeapLargestBlock() >= sizeof(KeyTable) && HeapFreeBytes() >= sizeof(KeyTable) + ChainReserve())
      counters[k].table = NewKeyTable();
    together = counters[k].table != nullptr;
  }
  if (!together) {
    for (size_t k = counters.size(); k-- > 1;)
      if (counters[k].table) HeapFree(counters[k].table, sizeof(KeyTable));
    // Without this freeAll would free the same blocks a second time.
    for (size_t k = 1; k < counters.size(); ++k) counters[k].table = nullptr;
  }
  if (!BeginResults()) {
    ReportError(kMsg18ResultFileNotMade, 'W', "");
    freeAll();
    return;
  }
  bool ok = true;
  // A failed write only turns ok off. The items after it are still listed, and message 17 comes
  // once at the end.
  auto writeBlock = [&](const KeyCounter& c) {
    // The blanks after the number wipe out what a longer number left on the screen; the cut keeps
    // the text within 14 columns.
    PutText(43, 12, (IntToText(c.item, 0) + RepeatChar(12, ' ')).substr(0, 14));
    ShowClock();
    bool written = WriteListing(KeyListing(rank, c.item, c.emptyCount, *c.table));
    RouteListing(ok);
    if (!written) ok = false;
  };
  if (together) {
    for (size_t k = 0; k < chosen.size(); ++k) {
      counters[k].item = chosen[k];
      counters[k].Clear();
    }
    bool opened;
    std::vector<std::vector<KeyChunk>> chunks;
    ScanEnd end = RecordScan(KeyCounting(rank, counters, counters.size(), chunks), opened);
    // The tables fill side by side, so a scan stopped here has no finished item and no block is
    // written.
    if (end == kScanStopped) {
      EndResults();
      freeAll();
      return;
    }
    for (const KeyCounter& c : counters) writeBlock(c);
  } else {
    KeyCounter& c = counters[0];
    ShowWorking();
    for (int item : chosen) {
      c.item = item;
      c.Clear();
      bool opened;
      OpenRecordStore(opened);
      // An item whose records cannot be opened gets a message and no block; the loop goes on with
      // the next one.
      if (!opened) {
        ReportError(kMsg9DataNotOpened, 'W', "");
        continue;
      }
      std::vector<std::vector<KeyChunk>> chunks;
      // With used at 1 only counters[0] takes part, and lastItem becomes this item's own number.
      ScanEnd end = ScanRange(item, KeyCounting(rank, counters, 1, chunks));
      if (end == kScanStopped) {
        // The blocks of the items finished before stay in the result file.
        EndResults();
        freeAll();
        return;
      }
      CloseRecordStore();
      writeBlock(c);
    }
  }
  if (!EndResults()) ok = false;
  EndWorking(1);
  if (!ok) ReportError(kMsg17ResultNotWritten, 'K', "");
  freeAll();
}

}  // namespace

// Tables are handed out in item order while memory lasts, then a single scan counts the items
// admitted. The selection is changed in place, so the caller sees which items were dropped.
void TabulateSplit(ItemSelection& selection) {
  ForgetChains(tabulationBuffer);
  const int count = Definition.itemCount;
  // Indexed by item number from 1; element 0 stays unused.
  std::vector<SplitItem> items(static_cast<size_t>(count) + 1);
  int lastAdmitted = 0;
  for (int i = 1; i <= count; ++i) {
    if (selection.flag[i] != 1) continue;
    // The block must be larger than the reserve plus 255. That leaves at least 256 bytes, which is
    // sizeof(CharTable) with its 255 bytes rounded up for alignment.
    void* block = HeapLargestBlock() > ChainReserve() + kCharTableBytes ? HeapAlloc(sizeof(CharTable)) : nullptr;
    if (block) {
      items[i].table = static_cast<CharTable*>(block);
      InitCharTable(*items[i].table, items[i].index);
      lastAdmitted = i;
    } else {
      if (lastAdmitted > 0)
        AskKey("メモリーが足りないので、項目 " + IntToText(lastAdmitted, 0) + "まで集計します。 Hit Any Key ");
      // Clearing the flags from i on makes the outer loop skip the remaining items and keeps them
      // out of ChosenItems below. If the first chosen item already fails, nothing is left to count
      // and no prompt appears.
      for (int j = i; j <= count; ++j) selection.flag[j] = 0;
    }
    items[i].emptyCount = 0;
  }
  auto freeAll = [&] {
    FreeChains(tabulationBuffer);
    for (int i = count; i >= 1; --i)
      if (items[i].table) HeapFree(items[i].table, sizeof(CharTable));
  };
  if (!BeginResults()) {
    ReportError(kMsg18ResultFileNotMade, 'W', "");
    freeAll();
    return;
  }
  // Must follow the admission loop: each item in this list is taken to have a table.
  std::vector<int> chosen = ChosenItems(selection);
  ScanCounting counting;
  // The last item serves as the record width in run, which needs the list in ascending order.
  counting.lastItem = chosen.empty() ? 0 : chosen.back();
  auto countValue = [&](int i, std::string_view v) {
    SplitItem& s = items[i];
    // An empty value needs no return here, as CountBytes does nothing for length 0.
    if (v.empty()) ++s.emptyCount;
    CountBytes(v.data(), v.size(), *s.table, s.index);
  };
  counting.step = [&] {
    for (int i : chosen) countValue(i, ScanItem(i));
    return true;
  };
  counting.run = [&, width = counting.lastItem](const std::string_view* values, int records) {
    for (int i : chosen)
      for (int r = 0; r < records; ++r) countValue(i, values[r * width + i - 1]);
  };
  // In chunks: each chunk's counts of every byte, and the bytes in the order
  // first met, which is the order the slots are claimed in.
  std::vector<std::vector<SplitChunk>> chunks;
  counting.prepare = [&](int slots) { chunks.assign(static_cast<size_t>(slots), std::vector<SplitChunk>(chosen.size())); };
  counting.clear = [&](int slot) {
    for (SplitChunk& c : chunks[static_cast<size_t>(slot)]) ClearSplitChunk(c);
  };
  // Unlike the key chunks this never refuses a record, because a chunk has a count for every byte
  // value.
  counting.count = [&](int slot, const RecordView& record) {
    std::vector<SplitChunk>& chunk = chunks[static_cast<size_t>(slot)];
    for (size_t k = 0; k < chosen.size(); ++k) CountSplitChunk(record.item[chosen[k]], chunk[k]);
    return true;
  };
  // Merging in record order matters here too: it decides which 50 bytes get a slot of their own.
  counting.merge = [&](int slot) {
    for (size_t k = 0; k < chosen.size(); ++k) {
      SplitItem& s = items[chosen[k]];
      MergeSplitChunk(chunks[static_cast<size_t>(slot)][k], *s.table, s.index, s.emptyCount);
    }
    return true;
  };
  bool opened;
  ScanEnd end = RecordScan(counting, opened);
  // The result file is closed and the memory given back, but no listing is written from the
  // partial counts.
  if (end == kScanStopped) {
    EndResults();
    freeAll();
    return;
  }
  bool ok = true;
  for (int i : chosen) {
    ShowClock();
    bool written = WriteListing(SplitListing(i, items[i]));
    RouteListing(ok);
    if (!written) ok = false;
  }
  if (!EndResults()) ok = false;
  if (!ok) ReportError(kMsg17ResultNotWritten, 'K', "");
  EndWorking(1);
  // Comes last because SplitListing still reads the tables.
  freeAll();
}

void TabulateRank(const ItemSelection& selection) { TabulateKeys(selection, true); }

void TabulateRaw(const ItemSelection& selection) { TabulateKeys(selection, false); }
