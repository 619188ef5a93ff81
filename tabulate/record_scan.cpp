#include "tabulate/record_scan.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/read_turns.h"
#include "core/record_io.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/work_threads.h"
#include "tabulate/tabulation_setup.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"
#include "ui/settings.h"

ChainArray tabulationBuffer;
RecordView scanRecord;

namespace {

void (*gObserver)(int, int32_t) = nullptr;

// The keyboard and the clock are looked at every so many records (and in the
// chunks' waits every 50 ms), not for every record: a look asks the terminal,
// and a scan spends its time on the records.
constexpr int64_t kRecordsBetweenLooks = 1024;
// Chunks hold at least this many records, so that handing one out costs little
// beside counting it; a range of fewer than two such chunks runs on this thread.
constexpr int64_t kLeastChunk = 64;
// Chunks a worker is given in turn, about: enough that a worker who took longer
// over one does not hold the others up at the end.
constexpr int64_t kChunksPerWorker = 4;
// The records of one round of chunks, about. The snapshot's bytes are read under
// a read turn (read_turns.h), as the store's are, so that another terminal's save
// never changes a line while a worker reads it; the turn is held for a round and
// given back between rounds, and a save waits for one round at most (a small
// fraction of a second).
constexpr int64_t kRoundRecords = int64_t{1} << 20;

// The read turn of the records read from a snapshot on this thread: taken anew
// every kRecordsBetweenLooks records, given back at the end.
struct SnapshotTurns {
  bool active;
  explicit SnapshotTurns(bool a) : active(a) {}
  void Next() {
    if (!active) return;
    EndReadTurn();
    HoldReadTurn(FileSet.answerPath);
  }
  ~SnapshotTurns() {
    if (active) EndReadTurn();
  }
};

void Stop() {
  CloseRecordStore();
  EndWorking(0);
}

// The progress text, the clock and the ESC poll of a scan.
struct Looks {
  const ScanShown& shown;
  int64_t lastShown = -1000;

  void Progress(int64_t id) { PutText(43, 12, (shown.prefix + IntToText(id, 0) + RepeatChar(12, ' ')).substr(0, 14)); }
  // Clock and progress a few times a second: nobody reads faster, and the screen
  // is sent at most that often. True when ESC is pending.
  bool Look(int64_t id, bool now) {
    int64_t ms = NowMs();
    if (now || ms - lastShown >= 50) {
      ShowClock();
      Progress(id);
      RefreshScreen();
      lastShown = ms;
    }
    return EscPending();
  }
};

// Record id into scanRecord; false (the message shown) when it cannot be read.
bool ReadInHand(int64_t id, int lastItem, Looks& looks) {
  int32_t length = 0;
  int status = 0;
  ReadRecordView(static_cast<int32_t>(id), scanRecord, lastItem, length, status);
  if (status == kReadOk) return true;
  looks.Progress(id);   // the message names no record: the pop-up does
  ReportReadStatus(status);
  return false;
}

// Records [from, to) counted on this thread; false when the scan is to stop
// (ESC, a read failure, the step), the store still open. With a snapshot and a
// method that counts runs of records, the records read whole from it go in
// runs; a record it cannot give is read through the store and stepped alone.
bool CountOneByOne(int64_t from, int64_t to, const ScanShown& shown, const ScanCounting& counting, Looks& looks,
                   const RecordSnapshot* snapshot = nullptr) {
  constexpr int kRun = 64;
  const int width = std::max(counting.lastItem, 1);
  const bool runs = snapshot && counting.run && counting.lastItem >= 1;
  static RecordView view;
  std::vector<std::string_view> items(runs ? static_cast<size_t>(kRun * width) : 0);
  int inRun = 0;
  SnapshotTurns turns(snapshot != nullptr);
  for (int64_t id = from; id < to; ++id) {
    if (shown.observer) shown.observer(shown.observerArg, static_cast<int32_t>(id));
    if ((id - from) % kRecordsBetweenLooks == 0) {
      if (inRun) counting.run(items.data(), std::exchange(inRun, 0));
      if (looks.Look(id, id == startId)) return false;
      turns.Next();
    }
    int32_t length;
    if (runs && ReadSnapshotLine(*snapshot, static_cast<int32_t>(id), counting.lastItem, view, length)) {
      std::copy(view.item + 1, view.item + 1 + counting.lastItem, items.begin() + inRun * width);
      if (++inRun == kRun) counting.run(items.data(), std::exchange(inRun, 0));
      continue;
    }
    if (inRun) counting.run(items.data(), std::exchange(inRun, 0));
    if (!ReadInHand(id, counting.lastItem, looks) || !counting.step()) return false;
  }
  if (inRun) counting.run(items.data(), inRun);
  return true;
}

// Where a chunk's worker got to: records [first, stoppedAt) are in its slot,
// [stoppedAt, end) are left to this thread.
struct ChunkDone {
  int64_t first = 0, end = 0, stoppedAt = 0;
};

// Records [from, endId] in chunks; false when the scan is to stop, the store
// still open (the workers have ended by then).
bool InChunks(int64_t from, const ScanShown& shown, const ScanCounting& counting, int workers,
              const RecordSnapshot& snapshot, Looks& looks) {
  const int64_t records = endId - from + 1;
  const int64_t chunk = std::clamp<int64_t>(records / (workers * kChunksPerWorker), kLeastChunk,
                                            std::max<int64_t>(kLeastChunk, counting.mostPerChunk));
  const int64_t pieces = (records + chunk - 1) / chunk;
  const int64_t perRound = std::max<int64_t>(2 * workers, (kRoundRecords + chunk - 1) / chunk);
  InOrderWork job;
  job.workers = static_cast<int>(std::min<int64_t>(workers, pieces));
  // Room for four chunks a worker: one that a busy machine holds up does not
  // keep the others waiting for its slot at once.
  job.window = 4 * job.workers;
  counting.prepare(job.window);
  std::vector<ChunkDone> done(static_cast<size_t>(job.window));
  std::vector<RecordView> views(static_cast<size_t>(job.workers));

  int64_t base = 0;   // the first piece of the round
  job.work = [&](int piece, int slot, int worker) {
    ChunkDone& d = done[static_cast<size_t>(slot)];
    d.first = from + (base + piece) * chunk;
    d.end = std::min<int64_t>(d.first + chunk, endId + 1);
    counting.clear(slot);
    RecordView& view = views[static_cast<size_t>(worker)];
    int64_t id = d.first;
    for (int32_t length; id < d.end; ++id)
      if (!ReadSnapshotLine(snapshot, static_cast<int32_t>(id), counting.lastItem, view, length) ||
          !counting.count(slot, view))
        break;
    d.stoppedAt = id;
  };
  int64_t at = from;   // the chunk being merged, for the progress shown while waiting
  // False ends the scan: ESC, a record that cannot be read (its message comes
  // from here, as it would in one scan), or the method has said why.
  job.take = [&](int, int slot) {
    const ChunkDone& d = done[static_cast<size_t>(slot)];
    if (shown.observer)
      for (int64_t id = d.first; id < d.end; ++id) shown.observer(shown.observerArg, static_cast<int32_t>(id));
    at = d.first;
    if (looks.Look(at, false) || !counting.merge(slot)) return false;
    // What the worker left: a line the snapshot does not hold whole, a record that
    // cannot be read, a slot out of room.
    return CountOneByOne(d.stoppedAt, d.end, ScanShown{}, counting, looks);
  };
  job.waiting = [&] { return !looks.Look(at, false); };
  for (; base < pieces; base += perRound) {
    job.pieces = static_cast<int>(std::min(perRound, pieces - base));
    HoldReadTurn(FileSet.answerPath);
    const bool all = RunInOrder(job);
    EndReadTurn();
    if (!all) return false;
  }
  return true;
}

}  // namespace

void SetScanObserver(void (*observer)(int, int32_t)) { gObserver = observer; }

void ReadItemValue(int item, Text& value) { value.assign(scanRecord.item[item]); }

ScanEnd ScanRecords(const ScanShown& shown, const ScanCounting& counting) {
  Looks looks{shown};
  int64_t next = startId;
  bool goOn = true;
  const int workers = counting.count ? WorkThreads() : 1;
  RecordSnapshot snapshot;
  const bool mapped = (workers > 1 || counting.run) && endId >= startId &&
                      TakeRecordSnapshot(Definition.itemCount, Definition.separator, snapshot);
  if (workers > 1 && mapped) {
    const int64_t first = std::min<int64_t>(counting.firstOneByOne, int64_t{endId} - startId + 1);
    if (int64_t{endId} - startId + 1 - first >= 2 * kLeastChunk) {
      goOn = CountOneByOne(startId, startId + first, shown, counting, looks, &snapshot);
      if (goOn) goOn = InChunks(startId + first, shown, counting, workers, snapshot, looks);
      next = int64_t{endId} + 1;
    }
  }
  if (goOn) goOn = CountOneByOne(next, int64_t{endId} + 1, shown, counting, looks, mapped ? &snapshot : nullptr);
  // An ESC pressed over the last records still stops the run.
  if (goOn && endId >= startId && EscPending()) goOn = false;
  if (!goOn) {
    Stop();
    return kScanStopped;
  }
  if (endId >= startId) looks.Progress(endId);
  return kScanComplete;
}

ScanEnd ScanRange(int progressItem, const ScanCounting& counting) {
  ScanShown shown;
  shown.prefix = progressItem > 0 ? IntToText(progressItem, 0) + "-" : Text();
  shown.observer = gObserver;
  shown.observerArg = progressItem;
  return ScanRecords(shown, counting);
}

ScanEnd RecordScan(const ScanCounting& counting, bool& opened) {
  OpenRecordStore(opened);
  if (!opened) {
    // The store says nothing of its own here; without this the run would end
    // without a word.
    ReportError(kMsg9DataNotOpened, 'K', "");
    return kScanStopped;
  }
  ShowWorking();
  ScanEnd end = ScanRange(0, counting);
  if (end == kScanComplete) CloseRecordStore();
  return end;
}
