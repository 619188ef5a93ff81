// NAME.ANS with NAME.PTR: the record store reading any pair of files (ReadRecord
// for every entry and for ids around them, LoadRecord with its messages), then
// saving a record it read: the record must read back as it was saved, and the
// other records must not change.
//
// Input: one byte of item count, one of separator, one of cushion length, then
// NAME.PTR and NAME.ANS (FuzzSplit).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/definition.h"
#include "core/environment.h"
#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "core/separator_rule.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Read {
  int status = 0;
  int32_t length = 0;
  std::vector<Text> items;
};

// The view of the record read for scans must give what ReadRecord gives: all
// items, or the first `wanted` of them.
void CompareView(int32_t id, const Read& r, int wanted) {
  if (r.status == kReadNoMemory) return;  // the view takes nothing from the heap
  RecordView view;
  int32_t length = -1;
  int status = -1;
  if (wanted > Definition.itemCount) ReadRecordView(id, view, length, status);
  else ReadRecordView(id, view, wanted, length, status);
  bool same = status == r.status && (status != 0 || length == r.length);
  const int upTo = std::min(wanted, Definition.itemCount + 1);
  for (int i = 1; same && status == 0 && i <= upTo; ++i)
    same = (i <= view.itemsRead ? Text(view.item[i]) : Text()) == r.items[static_cast<size_t>(i - 1)];
  if (!same) {
    std::fprintf(stderr, "record %d reads otherwise as a view (%d items wanted): status %d/%d, length %d/%d\n", id,
                 wanted, r.status, status, r.length, length);
    for (int i = 1; i <= upTo; ++i)
      std::fprintf(stderr, "  item %d: %zu bytes read, %zu as a view\n", i, r.items[static_cast<size_t>(i - 1)].size(),
                   i <= view.itemsRead ? view.item[i].size() : 0);
    std::abort();
  }
}

// The snapshot that the scans on other threads read must give the same, or leave
// the record to the store: only one with a status to report, or whose line has
// no end before the end of the file.
RecordSnapshot gSnapshot;
bool gSnapshotTaken = false;

void CompareSnapshot(int32_t id, const Read& r, int wanted, bool lineEnds) {
  if (!gSnapshotTaken || r.status == kReadNoMemory) return;
  RecordView view;
  int32_t length = -1;
  if (!ReadSnapshotLine(gSnapshot, id, wanted, view, length)) {
    if (r.status == 0 && lineEnds) {
      std::fprintf(stderr, "record %d, a whole line, is left to the store by the snapshot\n", id);
      std::abort();
    }
    return;
  }
  bool same = r.status == 0 && length == r.length;
  const int upTo = std::min(wanted, Definition.itemCount + 1);
  for (int i = 1; same && i <= upTo; ++i)
    same = (i <= view.itemsRead ? Text(view.item[i]) : Text()) == r.items[static_cast<size_t>(i - 1)];
  if (!same) {
    std::fprintf(stderr, "record %d reads otherwise from the snapshot (%d items wanted): status %d, length %d/%d\n", id,
                 wanted, r.status, r.length, length);
    std::abort();
  }
}

Read ReadOne(int32_t id) {
  Read r;
  ReadRecord(RecordBuffer, id, r.length, r.status);
  for (int i = 1; i <= Definition.itemCount + 1; ++i) {
    Text t = GetChainText(RecordBuffer[i]);
    if (t.size() > 255) {
      std::fprintf(stderr, "record %d item %d holds %zu bytes\n", id, i, t.size());
      std::abort();
    }
    r.items.push_back(t);
  }
  if (r.length < 0) std::abort();
  return r;
}

std::vector<int32_t> Offsets(const std::string& ptr) {
  std::vector<int32_t> out;
  for (size_t i = 0; i + kPointerEntryBytes <= ptr.size(); i += kPointerEntryBytes)
    out.push_back(DecodePointerEntry(ptr.data() + i));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // A first byte of 192 and more gives a heap of a few hundred bytes.
  const size_t heap = data[0] >= 192 ? 32 * static_cast<size_t>(data[0] - 191) : 0;
  FuzzFresh("<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>", heap);
  Definition.itemCount = static_cast<int16_t>(data[0] % 12);
  Definition.separator = data[1];
  Definition.cushionLength = static_cast<int16_t>(data[2] % 12);
  std::vector<std::string> parts = FuzzSplit(data + 3, size - 3, 2);
  FuzzPut("Q.PTR", parts[0]);
  FuzzPut("Q.ANS", parts[1]);
  FileSet.answerPath = "D:\\Q.ANS";
  FileSet.pointerPath = "D:\\Q.PTR";
  Environment.targetPath = "D:\\Q.DSN";

  const std::vector<int32_t> offsets = Offsets(parts[0]);
  const int32_t entries = static_cast<int32_t>(offsets.size());
  bool opened = false;
  OpenRecordStore(opened);
  if (!opened) std::abort();
  std::vector<Read> before;
  gSnapshotTaken = TakeRecordSnapshot(Definition.itemCount, Definition.separator, gSnapshot);
  auto lineEnds = [&](int32_t o) {
    if (o < 0 || static_cast<size_t>(o) >= parts[1].size()) return false;
    return (Definition.separator == '\r' ? parts[1].find("\r\n", static_cast<size_t>(o))
                                          : parts[1].find('\r', static_cast<size_t>(o))) != std::string::npos;
  };
  for (int32_t id = 1; id <= entries && id <= 64; ++id) {
    before.push_back(ReadOne(id));
    CompareView(id, before.back(), Definition.itemCount + 1);
    CompareSnapshot(id, before.back(), Definition.itemCount + 1, lineEnds(offsets[static_cast<size_t>(id - 1)]));
    if (Definition.itemCount > 0) {
      CompareView(id, before.back(), 1 + id % Definition.itemCount);
      CompareSnapshot(id, before.back(), 1 + id % Definition.itemCount, lineEnds(offsets[static_cast<size_t>(id - 1)]));
    }
  }
  DosUnmapFile(gSnapshot.answer);
  DosUnmapFile(gSnapshot.pointer);
  gSnapshotTaken = false;
  for (int32_t id : {0, -1, entries + 1, entries + 2, INT32_MAX, INT32_MIN}) {
    Read r = ReadOne(id);
    if (r.status == 0) std::abort();  // no record there
  }
  CloseRecordStore();

  // LoadRecord as the entry screen calls it, for an id the input chose.
  int32_t id = entries == 0 ? 1 : 1 + static_cast<int32_t>(parts[1].size() % static_cast<size_t>(entries));
  int32_t length = 0;
  bool loaded = false;
  LoadRecord(RecordBuffer, id, length, loaded);
  if (!loaded || id > 64) return 0;
  if (id <= entries && before[id - 1].status != 0) return 0;

  // The records whose lines no other record shares (a save of one marks the
  // shared line as garbage), and whose lines end in their CR: a line that runs
  // into the end of the file loses its last item on reading until an appended
  // line gives it its line end.
  std::set<int32_t> seen, shared;
  for (int32_t o : offsets)
    if (!seen.insert(o).second) shared.insert(o);
  auto ended = [&](int32_t o) {
    if (o < 0) return false;
    size_t end = Definition.separator == '\r' ? parts[1].find("\r\n", static_cast<size_t>(o))
                                               : parts[1].find('\r', static_cast<size_t>(o));
    return end != std::string::npos;
  };

  // Saved back with one item changed (longer: appended; shorter: in place).
  Text changed;
  if (Definition.itemCount > 0) {
    bool ok = true;
    changed = GetChainText(RecordBuffer[1]);
    changed = changed.size() > 2 ? changed.substr(0, changed.size() / 2) : changed + "xyz";
    changed = CutText(changed, 255);
    if (Definition.separator != 'x' && Definition.separator != 'y' && Definition.separator != 'z') {
      SetChainText(RecordBuffer[1], changed, ok);
    } else {
      changed = GetChainText(RecordBuffer[1]);
    }
  }
  // Each item as the line holds it (an item ending in a lone lead byte gets a
  // blank before a separator that could be its second byte).
  std::vector<Text> saved;
  for (int i = 1; i <= Definition.itemCount; ++i) {
    std::string written;
    AppendItem(written, GetChainText(RecordBuffer[i]), Definition.separator);
    written.pop_back();
    saved.push_back(written);
  }
  bool ok = false;
  SaveRecord(RecordBuffer, id, length, ok);
  if (!ok) return 0;

  OpenRecordStore(opened);
  Read after = ReadOne(id);
  if (after.status == kReadNoMemory) return 0;
  if (after.status != 0) {
    std::fprintf(stderr, "record %d does not read after its save: status %d\n", id, after.status);
    std::abort();
  }
  for (int i = 0; i < Definition.itemCount; ++i)
    if (after.items[static_cast<size_t>(i)] != saved[static_cast<size_t>(i)]) {
      std::fprintf(stderr, "record %d item %d reads otherwise after its save\n", id, i + 1);
      std::abort();
    }
  for (int32_t other = 1; other <= entries && other <= 64; ++other) {
    const int32_t o = offsets[other - 1];
    if (other == id || shared.count(o) || !ended(o) || before[other - 1].status != 0) continue;
    // A pointer into the middle of the saved record's line (after an LF inside
    // it) reads as a record of its own, but its bytes are the saved one's.
    if (id <= entries) {
      const int64_t start = offsets[id - 1], end = start + before[id - 1].length + 1;
      const int64_t otherEnd = o + static_cast<int64_t>(before[other - 1].length) + 1;
      if (o < end && start < otherEnd) continue;
    }
    Read r = ReadOne(other);
    if (r.status == kReadNoMemory) continue;
    if (r.status != 0 || r.items != before[other - 1].items) {
      std::fprintf(stderr, "saving record %d changed record %d\n", id, other);
      std::abort();
    }
  }
  CloseRecordStore();
  return 0;
}
