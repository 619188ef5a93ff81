#include "tabulate/cross_engine.h"

#include <algorithm>
#include <vector>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/heap_arena.h"
#include "tabulate/cross_cells.h"
#include "tabulate/cross_output.h"
#include "tabulate/cross_records.h"
#include "tabulate/cross_tables.h"
#include "tabulate/record_scan.h"
#include "tabulate/result_labels.h"
#include "tabulate/result_listing.h"
#include "tabulate/result_workbook.h"
#include "tabulate/simple_setup.h"
#include "tabulate/tabulation_setup.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace {

void (*gObserver)(int, int32_t) = nullptr;

// The keyboard and the clock are looked at every so many records.
constexpr int64_t kRecordsBetweenLooks = 1024;
// Records counted one by one at the start of a scan in chunks, so that a table
// that is going to fill mostly has by then, and the chunks only look keys up.
constexpr int64_t kCellsFirstOneByOne = 2048;
// Records of a chunk of a set with a mean item, which keeps every key it counts.
constexpr int kMeanRecordsPerChunk = 4096;

enum SetEnd { kSetDone, kSetStopped };

struct EngineRun {
  CellTable* cells = nullptr;   // in the heap arena
  CellKeyIndex index;
  ClassTexts classTexts;
  std::vector<Text> values;     // by item
  int setNumber = 0;
};

// The scan of one set in chunks over worker threads (record_scan.h), the
// chunks' keys and sums merged in RecordId order.
SetEnd ScanSetInChunks(EngineRun& run, CrossSet& set) {
  ScanShown shown;
  shown.prefix = IntToText(run.setNumber, 0) + ">";
  shown.observer = gObserver;
  shown.observerArg = run.setNumber;
  ScanCounting counting;
  counting.lastItem = 0;
  for (int p = 1; p <= set.count; ++p) counting.lastItem = std::max<int>(counting.lastItem, set.position[p].item);
  counting.firstOneByOne = kCellsFirstOneByOne;
  if (set.HasMean()) counting.mostPerChunk = kMeanRecordsPerChunk;
  std::vector<Text>& values = run.values;
  counting.step = [&] {
    for (int p = 1; p <= set.count; ++p) ReadItemValue(set.position[p].item, values[static_cast<size_t>(set.position[p].item)]);
    if (CountRecord(set, values, *run.cells, run.index, run.classTexts)) return true;
    ReportError(kMsg13NoMemory, 'K', "");
    return false;
  };
  CellShare share;
  // The workers start each chunk from the set as it was read; the merges widen
  // the set's own segment widths meanwhile.
  const CrossSet asRead = set;
  std::vector<CellChunk> chunks;
  counting.prepare = [&](int slots) {
    chunks.assign(static_cast<size_t>(slots), CellChunk{});
    ShareCells(*run.cells, run.index, share);
  };
  counting.clear = [&](int slot) { ClearCellChunk(asRead, share, chunks[static_cast<size_t>(slot)]); };
  counting.count = [&](int slot, const RecordView& record) { return CountCellChunk(record, chunks[static_cast<size_t>(slot)]); };
  counting.merge = [&](int slot) {
    if (!MergeCellChunk(chunks[static_cast<size_t>(slot)], set, *run.cells, run.index)) {
      ReportError(kMsg13NoMemory, 'K', "");
      return false;
    }
    ShareCells(*run.cells, run.index, share);
    return true;
  };
  return ScanRecords(shown, counting) == kScanComplete ? kSetDone : kSetStopped;
}

// The scan of one set over startId..endId; on kSetStopped the user has been told
// why (or pressed ESC) and the pop-up is closed.
SetEnd ScanSet(EngineRun& run, CrossSet& set) {
  if (WorkThreads() > 1) return ScanSetInChunks(run, set);
  std::vector<int> items;
  for (int p = 1; p <= set.count; ++p)
    if (std::find(items.begin(), items.end(), set.position[p].item) == items.end()) items.push_back(set.position[p].item);
  SetReaderItems(items);
  const Text prefix = IntToText(run.setNumber, 0) + ">";
  auto showProgress = [&](int64_t id) { PutText(43, 12, (prefix + IntToText(id, 0) + RepeatChar(12, ' ')).substr(0, 14)); };
  int64_t lastShown = -1000;
  for (int64_t id = startId; id <= endId; ++id) {
    if (gObserver) gObserver(run.setNumber, static_cast<int32_t>(id));
    // Clock, progress and ESC every so many records: a look asks the terminal,
    // and a long scan spends its time on the records.
    if ((id - startId) % kRecordsBetweenLooks == 0) {
      int64_t now = NowMs();
      if (now - lastShown >= 50 || id == startId) {
        ShowClock();
        showProgress(id);
        RefreshScreen();
        lastShown = now;
      }
      if (EscPending()) {
        EndWorking(0);
        return kSetStopped;
      }
    }
    int status = 0;
    ReadRecordItems(static_cast<int32_t>(id), run.values, status);
    if (status != kReadOk) {
      showProgress(id);  // the message names no record: the pop-up does
      ReportReadStatus(status);
      EndWorking(0);
      return kSetStopped;
    }
    if (!CountRecord(set, run.values, *run.cells, run.index, run.classTexts)) {
      ReportError(kMsg13NoMemory, 'K', "");
      EndWorking(0);
      return kSetStopped;
    }
  }
  if (endId >= startId) {
    // An ESC pressed over the last records still stops the run.
    if (EscPending()) {
      EndWorking(0);
      return kSetStopped;
    }
    showProgress(endId);
  }
  return kSetDone;
}

// Sends the set's block (and its tables, when asked for) to the channels of
// outputTarget; false on a write error.
bool WriteBlock(const CrossSet& set, const std::vector<CellRow>& rows, const CrossTableOutput& tables) {
  bool ok = true;
  if (OutputToPrinter()) {
    for (const Text& line : TextBlockLines(set, rows, true)) PrintResult(line + "\r\n");
    for (const Text& line : tables.text) PrintResult(line + "\r\n");
  }
  std::string block;
  if (OutputToText()) {
    for (const Text& line : TextBlockLines(set, rows, false)) block += line + "\r\n";
    for (const Text& line : tables.text) block += line + "\r\n";
  }
  if (OutputToCsv()) {
    for (const Text& line : CsvBlockLines(set, rows)) block += line + "\r\n";
    for (const Text& line : tables.csv) block += line + "\r\n";
  }
  if (OutputToFile() && !AppendResult(block)) ok = false;
  return ok;
}

// Runs the sets; false when the run stopped (ESC, a read failure, the heap).
bool RunSets(EngineRun& run, std::vector<CrossSet>& sets, bool& failed) {
  for (CrossSet& set : sets) {
    ShowClock();
    if (EscPending()) {
      EndWorking(0);
      return false;
    }
    ++run.setNumber;
    ClearCells(*run.cells, run.index);
    ClearClassTexts(run.classTexts);
    if (set.count == 0) continue;
    if (ScanSet(run, set) == kSetStopped) return false;
    ShowClock();
    std::vector<CellRow> rows = SortedCells(set, *run.cells, run.index);
    const CrossTableOutput tables =
        CrossTablesWanted(set) ? CrossTablesOf(set, RawCellsOf(*run.cells, run.index)) : CrossTableOutput{};
    ShowClock();
    if (!WriteBlock(set, rows, tables)) failed = true;
    AddCrossSheet(set, rows);
  }
  return true;
}

}  // namespace

void SetCrossScanObserver(void (*observer)(int, int32_t)) { gObserver = observer; }

void CrossEngine(const ScriptStamp& stamp) {
  EngineRun run;
  auto deleteScript = [] { DosDeleteFile(Environment.tempPath); };
  if (HeapLargestBlock() < ChainReserve() + sizeof(CellTable)) {
    ReportError(kMsg13NoMemory, 'K', "");
    deleteScript();
    return;
  }
  run.cells = static_cast<CellTable*>(HeapAlloc(sizeof(CellTable)));
  if (!run.cells) {
    ReportError(kMsg13NoMemory, 'K', "");
    deleteScript();
    return;
  }
  for (TextChain& k : run.cells->key) k.head = nullptr;
  ClearCells(*run.cells, run.index);
  ForgetChains(tabulationBuffer);
  bool storeOpen = false, readerOpen = false, resultsBegun = false;
  auto finish = [&] {
    if (resultsBegun) EndResults();
    if (readerOpen) CloseItemReader();
    deleteScript();
    if (storeOpen) CloseRecordStore();
    ClearCells(*run.cells, run.index);
    FreeChains(tabulationBuffer);
    HeapFree(run.cells, sizeof(CellTable));
  };

  LoadDesign();
  // LoadDesign has said why when it empties the target.
  if (Environment.targetPath.empty()) {
    finish();
    return;
  }
  LoadResultLabels();
  OpenRecordStore(storeOpen);
  if (!storeOpen) {
    // The store says nothing of its own here; without this the run would end
    // without a word.
    ReportError(kMsg9DataNotOpened, 'K', "");
    finish();
    return;
  }
  std::vector<CrossSet> sets;
  if (!ReadCrossScript(Environment.tempPath, stamp, Definition.itemCount, sets)) {
    ReportError(kMsg20WorkFileUnreadable, 'W', "");
    finish();
    return;
  }
  if (!BeginResults()) {
    ReportError(kMsg18ResultFileNotMade, 'W', "");
    finish();
    return;
  }
  resultsBegun = true;
  if (OpenItemReader() != 0) {
    ReportError(kMsg9DataNotOpened, 'K', "");
    finish();
    return;
  }
  readerOpen = true;
  run.values.assign(static_cast<size_t>(Definition.itemCount) + 2, Text());

  SetCursorShape(0);
  ShowWorking();
  bool failed = false;
  if (!RunSets(run, sets, failed)) {
    finish();   // the blocks of the sets finished before stay written
    return;
  }
  resultsBegun = false;
  if (!EndResults()) failed = true;
  EndWorking(1);
  if (OutputToPrinter()) PrintResult(InstallSettings.printerCode[9]);
  if (failed) ReportError(kMsg17ResultNotWritten, 'K', "");
  finish();
}
