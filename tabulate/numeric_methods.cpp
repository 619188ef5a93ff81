#include "tabulate/numeric_methods.h"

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

struct ClassItem {
  ClassCounts* counts = nullptr;   // in the heap arena
  int32_t emptyCount = 0;
  int32_t invalidCount = 0;
};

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

// Writes and routes the listing of every chosen item, then closes the run's
// result file and the working pop-up; message 17 when anything failed.
template <class Listing>
void WriteBlocks(const std::vector<int>& items, Listing listing) {
  bool ok = true;
  for (int i : items) {
    ShowClock();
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
    void* block = HeapLargestBlock() > ChainReserve() + kClassCountBytes ? HeapAlloc(sizeof(ClassCounts)) : nullptr;
    if (block) {
      items[i].counts = static_cast<ClassCounts*>(block);
      for (int32_t& n : items[i].counts->count) n = 0;
      lastAdmitted = i;
    } else {
      if (lastAdmitted > 0)
        AskKey("メモリーが足りないので、項目 " + IntToText(lastAdmitted, 0) + "まで集計します。 Hit Any Key ");
      for (int j = i; j <= count; ++j) selection.flag[j] = 0;
    }
    items[i].emptyCount = items[i].invalidCount = 0;
  }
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
  std::vector<int> chosen = ChosenItems(selection);
  const ClassScale scale = MakeClassScale(settings.classBase, settings.classWidth);
  bool opened;
  ScanEnd end = RecordScan([&] {
    for (int i : chosen) {
      ClassItem& c = items[i];
      std::string_view v = ScanItem(i);
      double x;
      if (v.empty()) ++c.emptyCount;
      else if (!ReadNumber(v, x)) ++c.invalidCount;
      else ++c.counts->count[ClassOf(x, scale)];
    }
  }, opened, chosen.empty() ? 0 : chosen.back());
  if (end == kScanStopped) {
    EndResults();
    freeAll();
    return;
  }
  WriteBlocks(chosen, [&](int i) { return ClassListing(i, items[i], settings); });
  freeAll();
}

void TabulateMean(const ItemSelection& selection, const MethodSettings& settings) {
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
  bool opened;
  ScanEnd end = RecordScan([&] {
    for (int i : chosen) {
      std::string_view v = ScanItem(i);
      if (v.empty() && emptyIsZero) v = "0";
      double x;
      if (ReadNumber(v, x)) AddMeanValue(*means, i, x);
    }
  }, opened, chosen.empty() ? 0 : chosen.back());
  if (end == kScanStopped) {
    EndResults();
    freeAll();
    return;
  }
  WriteBlocks(chosen, [&](int i) { return MeanListing(i, MeanOf(*means, i)); });
  freeAll();
}
