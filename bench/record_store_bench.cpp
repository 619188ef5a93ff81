// record_store_bench: what data entry costs on a small and on a big file set.
//
// Opening the entry screen and moving to the next or to a chosen record must cost
// the same on 1,000,000 records as on 100 (one pointer read and one line read),
// and a full search that matches nothing must take no longer than three times
// `grep -c` over the answer file. Each benchmark runs with the argument 100 and
// 1000000 (records); bench/entry_ratios.sh turns one run into the ratios.
//
// The file sets (20 items) are made with make_file_set in TAVRO_BENCH_DIR
// (default /tmp/tavro-bench) the first time and reused afterwards.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "core/text_chain.h"
#include "entry/entry_screen.h"
#include "entry/record_search.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

constexpr int kSearchItem = 20;            // the last item: the scan passes the whole line
const char* const kNoMatch = "NOMATCH";    // occurs nowhere in a generated file set

std::string BenchDir() {
  const char* d = std::getenv("TAVRO_BENCH_DIR");
  return d && *d ? d : "/tmp/tavro-bench";
}

std::string StemOf(int64_t records) { return records >= 1000000 ? "BIG" : "SMALL"; }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The file set of that many records, made once.
bool EnsureFileSet(int64_t records) {
  std::string stem = BenchDir() + "/" + StemOf(records);
  if (Exists(stem + ".PTR") && Exists(stem + ".DONE")) return true;
  std::string cmd = "mkdir -p '" + BenchDir() + "' && '" MAKE_FILE_SET
                    "' --design single,multi,rank,age,amount,text --items 20 --records " +
                    std::to_string(records) + " '" + stem + "' >/dev/null && touch '" + stem + ".DONE'";
  return std::system(cmd.c_str()) == 0;
}

// A headless screen, D: on the bench folder, and the design of the file set
// loaded as data entry loads it.
bool UseFileSet(benchmark::State& state) {
  static bool screenReady = false;
  if (!screenReady) {
    UseVirtualClock(true);
    SetCurrentDisplay(MakeNullDisplay());
    SetConsoleOnScreen(true);
    ResetInstallSettings();
    SetLineMode(25);
    ResetSaveStack();
    ClearPanels();
    DefineProgramKeys();
    clockOff = true;
    HeapInit(0);
    screenReady = true;
  }
  if (!EnsureFileSet(state.range(0))) {
    state.SkipWithError("make_file_set failed");
    return false;
  }
  InitDrives(BenchDir());
  Environment.targetPath = "D:\\" + StemOf(state.range(0)) + ".DSN";
  Environment.entryBackground = 1;
  ForgetChains(Definition.itemNames);
  ForgetChains(Definition.itemRules);
  LoadDesign();
  if (Environment.targetPath.empty()) {
    state.SkipWithError("LoadDesign failed");
    return false;
  }
  CountRecords();
  return true;
}

// The same sequence of RecordIds in every run: spread over the whole file.
int32_t ChosenId(uint64_t& seed) {
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<int32_t>((seed >> 33) % static_cast<uint64_t>(recordCount)) + 1;
}

void Load(int32_t id) {
  int32_t length = 0;
  bool ok = false;
  LoadRecord(RecordBuffer, id, length, ok);
  if (!ok) std::abort();
}

// The design loaded, the screen drawn, the new record after the last one shown.
void BM_OpenEntryScreen(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  for (auto _ : state) {
    HeapMarkT mark = HeapMark();
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(RecordBuffer);
    LoadDesign();
    DrawEntryScreen();
    Load(INT32_MAX);
    PopPanel();
    HeapRelease(mark);
  }
}
BENCHMARK(BM_OpenEntryScreen)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// f･3 to a RecordId anywhere in the file.
void BM_ChosenRecord(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  uint64_t seed = 1;
  for (auto _ : state) Load(ChosenId(seed));
}
BENCHMARK(BM_ChosenRecord)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// f･2 / ROLL UP: the next RecordId.
void BM_NextRecord(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  uint64_t seed = 7;
  int32_t id = ChosenId(seed);
  for (auto _ : state) {
    if (++id > recordCount) id = 1;
    Load(id);
  }
}
BENCHMARK(BM_NextRecord)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Leaving a changed record that still fits its line: rewritten in place.
void BM_SaveRecordInPlace(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  uint64_t seed = 3;
  for (auto _ : state) {
    state.PauseTiming();
    int32_t id = ChosenId(seed), length = 0;
    bool ok = false;
    LoadRecord(RecordBuffer, id, length, ok);
    state.ResumeTiming();
    SaveRecord(RecordBuffer, id, length, ok);
    if (!ok) std::abort();
  }
}
BENCHMARK(BM_SaveRecordInPlace)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// f･6 with method 1 and a text found nowhere: every record is scanned.
void BM_FullSearchNoMatch(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  for (auto _ : state) {
    int32_t found = FindRecord(FileSet.pointerPath, FileSet.answerPath, Definition.separator, kSearchItem, 1,
                               recordCount, kSearchContains, kNoMatch);
    if (found != 0) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_FullSearchNoMatch)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What the search is measured against: grep -c of the same text over NAME.ANS.
void BM_GrepCount(benchmark::State& state) {
  if (!UseFileSet(state)) return;
  std::string cmd = std::string("grep -c ") + kNoMatch + " '" + BenchDir() + "/" + StemOf(state.range(0)) +
                    ".ANS' >/dev/null";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_GrepCount)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
