/*
 * Tabulates the chosen items of the records either by class or as numeric statistics, and writes
 * one listing for each item. TabulateClasses and TabulateMean follow the same path: take working
 * memory, open the results, describe the counting to RecordScan through the functions of
 * ScanCounting, then list the items and free the memory. Each offers its counting record by
 * record, over an array of many records, and in chunks that are merged; CountClass and MeanValue
 * are shared by these ways so that they agree on every value. Once the results are open, a run
 * must end them, whether it finishes or is stopped.
 */
#include "tabulate/numeric_methods.h"

#include <algorithm>
#include <vector>

#include "core/definition.h"
#include "core/error_report.h"
#include "platform/heap_arena.h"
#include "tabulate/number_rule.h"
#include "tabulate/numeric_tables.h"
#include "tabulate/percentages.h"
#include "tabulate/record_scan.h"
#include "tabulate/result_listing.h"
#include "tabulate/tabulation_setup.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// Held in a vector indexed by item number. counts stays null for an item that was not chosen or
// found no memory, so it may be used only for items in the chosen list.
struct ClassItem {
  ClassCounts* counts = nullptr;   // in the heap arena
  int32_t emptyCount = 0;
  int32_t invalidCount = 0;
};

// Needs counts to be set. The lines for empty and invalid values appear only when there are such
// values.
std::vector<Text> ClassListing(int item, const ClassItem& c, const MethodSettings& settings) {
  std::vector<Text> lines{RangeTitle("単純集計：階級処理 / ID = "), ItemHeading(item)};
  if (c.emptyCount > 0) lines.push_back(ListingRow("空のデータ数   ", IntToText(c.emptyCount, 0)));
  if (c.invalidCount > 0) lines.push_back(ListingRow("無効データ数   ", IntToText(c.invalidCount, 0)));
  lines.push_back(ListingRow("ﾃﾞｰﾀ           ", "ｶｳﾝﾄ"));
  for (Text& row : ClassRows(*c.counts, settings.classBase, settings.classWidth)) lines.push_back(std::move(row));
  return WithResultOptions(std::move(lines), MethodClass, item, RangeSize());
}

std::vector<Text> MeanListing(int item, const MeanResult& r) {
  return {RangeTitle("単純集計：数値処理 / ID = "),
          ItemHeading(item),
          ListingRow("有効データ数   ", IntToText(r.n, 0)),
          ListingRow("  最 大 値     ", RealToText(r.max)),
          ListingRow("  最 小 値     ", RealToText(r.min)),
          ListingRow("  合    計     ", RealToText(r.sum)),
          ListingRow("  平    均     ", RealToText(r.mean)),
          ListingRow("  分    散     ", RealToText(r.variance)),
          ListingRow("  標準偏差     ", RealToText(r.deviation))};
}

// Values of every chosen item that a chunk of a mean scan keeps, about: the
// records of a chunk are fewer where more items are chosen.
constexpr size_t kMeanValuesPerChunk = 65536;

// One value of a class scan into the counts of its item.
void CountClass(std::string_view v, const ClassScale& scale, int32_t* count, int32_t& emptyCount,
                int32_t& invalidCount) {
  double x;
  // Each value raises exactly one counter. The empty test must come first, because ReadNumber
  // refuses an empty text too and would make it invalid.
  if (v.empty()) ++emptyCount;
  else if (!ReadNumber(v, x)) ++invalidCount;
  else ++count[ClassOf(x, scale)];
}

// The number a mean scan takes from a value: false for a value left out (not a
// number; empty under null=無効).
bool MeanValue(std::string_view v, bool emptyIsZero, double& x) {
  // The empty value then takes part as a real 0: for 4, 6 and an empty value the mean is 3.33 over
  // three values instead of 5 over two. The view may point at the literal, which lives as long as
  // the program.
  if (v.empty() && emptyIsZero) v = "0";
  return ReadNumber(v, x);
}

// Writes and routes the listing of every chosen item, then closes the run's
// result file and the working pop-up; message 17 when anything failed.
template <class Listing>
void WriteBlocks(const std::vector<int>& items, Listing listing) {
  bool ok = true;
  for (int i : items) {
    ShowClock();
    // A failure does not end the loop: the later items are still written and routed, and one
    // message after the loop speaks for all of them.
    bool written = WriteListing(listing(i));
    RouteListing(ok);
    if (!written) ok = false;
  }
  if (!EndResults()) ok = false;
  EndWorking(1);
  if (!ok) ReportError(kMsg17ResultNotWritten, 'K', "");
}

}  // namespace

void TabulateClasses(ItemSelection& selection, const MethodSettings& settings) {
  ForgetChains(tabulationBuffer);
  const int count = Definition.itemCount;
  std::vector<ClassItem> items(static_cast<size_t>(count) + 1);
  int lastAdmitted = 0;
  for (int i = 1; i <= count; ++i) {
    if (selection.flag[i] != 1) continue;
    // A block is taken only while the largest free one exceeds the reserve for the chains as well,
    // so the counts cannot use up the room the chains need.
    void* block = HeapLargestBlock() > ChainReserve() + kClassCountBytes ? HeapAlloc(sizeof(ClassCounts)) : nullptr;
    if (block) {
      items[i].counts = static_cast<ClassCounts*>(block);
      for (int32_t& n : items[i].counts->count) n = 0;
      lastAdmitted = i;
    } else {
      if (lastAdmitted > 0)
        AskKey("メモリーが足りないので、項目 " + IntToText(lastAdmitted, 0) + "まで集計します。 Hit Any Key ");
      // Clearing the flags from here on ends the admission, since the loop passes over unflagged
      // items, and keeps items without counts out of the chosen list. If items 2, 5 and 9 are
      // chosen and 9 finds no room, the message names 5 and the run covers 2 and 5. The caller's
      // selection is changed by this.
      for (int j = i; j <= count; ++j) selection.flag[j] = 0;
    }
    items[i].emptyCount = items[i].invalidCount = 0;
  }
  // Every return from here on must go through this. The count blocks go back in the reverse order
  // of their allocation.
  auto freeAll = [&] {
    FreeChains(tabulationBuffer);
    for (int i = count; i >= 1; --i)
      if (items[i].counts) HeapFree(items[i].counts, sizeof(ClassCounts));
  };
  if (!BeginResults()) {
    ReportError(kMsg18ResultFileNotMade, 'W', "");
    freeAll();
    return;
  }
  // Must follow the admission loop, which may have cleared flags. The last entry is then used as
  // the highest item number.
  std::vector<int> chosen = ChosenItems(selection);
  const ClassScale scale = MakeClassScale(settings.classBase, settings.classWidth);
  ScanCounting counting;
  counting.lastItem = chosen.empty() ? 0 : chosen.back();
  counting.step = [&] {
    for (int i : chosen) CountClass(ScanItem(i), scale, items[i].counts->count, items[i].emptyCount, items[i].invalidCount);
    return true;
  };
  // values holds the records one after another, lastItem values each: with a width of 5, item 3 of
  // record 2 is at 2 * 5 + 3 - 1 = 12. The width is copied when the lambda is made, so lastItem
  // has to be set before.
  counting.run = [&, width = counting.lastItem](const std::string_view* values, int records) {
    for (int i : chosen)
      for (int r = 0; r < records; ++r)
        CountClass(values[r * width + i - 1], scale, items[i].counts->count, items[i].emptyCount, items[i].invalidCount);
  };
  // In chunks: counts of their own, added up.
  struct ChunkItem {
    int32_t count[kClasses];
    int32_t emptyCount, invalidCount;
  };
  std::vector<std::vector<ChunkItem>> chunks;
  // A slot's entries follow the places in chosen, not the item numbers; count and merge both
  // translate through chosen[k].
  counting.prepare = [&](int slots) { chunks.assign(static_cast<size_t>(slots), std::vector<ChunkItem>(chosen.size())); };
  // Zeroes the slot, so that a chunk counted in it later does not add the earlier one again.
  counting.clear = [&](int slot) {
    for (ChunkItem& c : chunks[static_cast<size_t>(slot)]) c = ChunkItem{};
  };
  // Writes to its own slot only and just reads chosen and scale, so slots do not disturb one
  // another.
  counting.count = [&](int slot, const RecordView& record) {
    std::vector<ChunkItem>& chunk = chunks[static_cast<size_t>(slot)];
    for (size_t k = 0; k < chosen.size(); ++k)
      CountClass(record.item[chosen[k]], scale, chunk[k].count, chunk[k].emptyCount, chunk[k].invalidCount);
    return true;
  };
  // These are whole numbers, so the order in which slots are merged does not affect the result.
  counting.merge = [&](int slot) {
    for (size_t k = 0; k < chosen.size(); ++k) {
      const ChunkItem& c = chunks[static_cast<size_t>(slot)][k];
      ClassItem& item = items[chosen[k]];
      for (int j = 0; j < kClasses; ++j) item.counts->count[j] += c.count[j];
      item.emptyCount += c.emptyCount;
      item.invalidCount += c.invalidCount;
    }
    return true;
  };
  bool opened;
  ScanEnd end = RecordScan(counting, opened);
  // A stopped scan has only part of the counts: the results are closed without a listing.
  if (end == kScanStopped) {
    EndResults();
    freeAll();
    return;
  }
  WriteBlocks(chosen, [&](int i) { return ClassListing(i, items[i], settings); });
  freeAll();
}

void TabulateMean(const ItemSelection& selection, const MethodSettings& settings) {
  // One block serves the means of all items, so there is no partial admission as with classes: it
  // fits beside the chain reserve or the run is refused. Nothing is held yet at this point, so
  // nothing needs freeing.
  if (HeapLargestBlock() < ChainReserve() + kMeanBytes) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  MeanArrays* means = static_cast<MeanArrays*>(HeapAlloc(sizeof(MeanArrays)));
  if (!means) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  ClearMeans(*means);
  ForgetChains(tabulationBuffer);
  auto freeAll = [&] {
    FreeChains(tabulationBuffer);
    HeapFree(means, sizeof(MeanArrays));
  };
  if (!BeginResults()) {
    ReportError(kMsg18ResultFileNotMade, 'W', "");
    freeAll();
    return;
  }
  std::vector<int> chosen = ChosenItems(selection);
  const bool emptyIsZero = settings.nullHandling == 2;
  ScanCounting counting;
  counting.lastItem = chosen.empty() ? 0 : chosen.back();
  counting.step = [&] {
    double x;
    for (int i : chosen)
      if (MeanValue(ScanItem(i), emptyIsZero, x)) AddMeanValue(*means, i, x);
    return true;
  };
  counting.run = [&, width = counting.lastItem](const std::string_view* values, int records) {
    double x;
    for (int i : chosen)
      for (int r = 0; r < records; ++r)
        if (MeanValue(values[r * width + i - 1], emptyIsZero, x)) AddMeanValue(*means, i, x);
  };
  // In chunks the numbers are read there and kept in their order; the merge adds
  // them in that order, so that every sum is rounded as in one scan.
  std::vector<std::vector<std::vector<double>>> chunks;
  // More items mean fewer records in a chunk: 100 items give 65536 / 100 = 655. The inner maximum
  // prevents a division by zero when no item is chosen, the outer one keeps at least one record.
  counting.mostPerChunk = static_cast<int>(std::max<size_t>(1, kMeanValuesPerChunk / std::max<size_t>(1, chosen.size())));
  counting.prepare = [&](int slots) {
    chunks.assign(static_cast<size_t>(slots), std::vector<std::vector<double>>(chosen.size()));
  };
  counting.clear = [&](int slot) {
    for (std::vector<double>& values : chunks[static_cast<size_t>(slot)]) values.clear();
  };
  counting.count = [&](int slot, const RecordView& record) {
    std::vector<std::vector<double>>& chunk = chunks[static_cast<size_t>(slot)];
    double x;
    for (size_t k = 0; k < chosen.size(); ++k)
      if (MeanValue(record.item[chosen[k]], emptyIsZero, x)) chunk[k].push_back(x);
    return true;
  };
  // Must be called in the order of the records. Sums of doubles depend on it: 0.1 + 0.2 + 0.3 from
  // the left gives 0.6000000000000001, from the right 0.6.
  counting.merge = [&](int slot) {
    for (size_t k = 0; k < chosen.size(); ++k)
      for (double x : chunks[static_cast<size_t>(slot)][k]) AddMeanValue(*means, chosen[k], x);
    return true;
  };
  bool opened;
  ScanEnd end = RecordScan(counting, opened);
  if (end == kScanStopped) {
    EndResults();
    freeAll();
    return;
  }
  // MeanOf reads the shared arrays while each listing is made, so they may be freed only after
  // WriteBlocks returns.
  WriteBlocks(chosen, [&](int i) { return MeanListing(i, MeanOf(*means, i)); });
  freeAll();
}
