#include "maintain/record_rewrite.h"

#include <algorithm>
#include <climits>

#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "platform/dos_paths.h"

namespace {

// True when the file ends in LF (or is empty): a line appended to it starts a line.
int EndsInLineFeed(const Text& path, int64_t size, bool& endsInLf) {
  endsInLf = true;
  if (size <= 0) return 0;
  DosFile f;
  if (int err = DosOpen(path, kDosRead, f)) return err;
  char last = 0;
  size_t got = 0;
  int err = DosSeek(f, size - 1);
  if (!err) err = DosRead(f, &last, 1, &got);
  DosClose(f);
  if (!err && got != 1) err = 100;
  endsInLf = last == '\n';
  return err;
}

constexpr size_t kRuns = 8;
constexpr size_t kRunBytes = 256 * 1024;

int WriteRun(RecordRewrite& r, PendingRun& run) {
  if (run.bytes.empty()) return 0;
  int err = DosSeek(r.inPlace, run.start);
  if (!err) err = DosWrite(r.inPlace, run.bytes.data(), run.bytes.size());
  run.bytes.clear();
  return err;
}

int WriteRuns(RecordRewrite& r) {
  int err = 0;
  for (PendingRun& run : r.runs)
    if (int e = WriteRun(r, run); !err) err = e;
  return err;
}

int WriteInPlace(RecordRewrite& r, int64_t offset, const std::string& bytes) {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  PendingRun* target = nullptr;
  for (PendingRun& run : r.runs) {
    if (run.bytes.empty()) continue;
    int64_t runEnd = run.start + static_cast<int64_t>(run.bytes.size());
    if (offset == runEnd && run.bytes.size() < kRunBytes) {
      target = &run;
    } else if (offset < runEnd && end > run.start) {
      // Bytes written before must not land after these: keep the order.
      if (int err = WriteRuns(r)) return err;
      target = nullptr;
      break;
    }
  }
  if (!target) {
    if (r.runs.size() < kRuns) r.runs.emplace_back();
    // An empty run if there is one, else the one written to longest ago.
    target = &r.runs[0];
    for (PendingRun& run : r.runs) {
      if (run.bytes.empty()) {
        target = &run;
        break;
      }
      if (run.used < target->used) target = &run;
    }
    if (int err = WriteRun(r, *target)) return err;
    target->start = offset;
  }
  target->bytes += bytes;
  target->used = ++r.clock;
  return 0;
}

constexpr int32_t kWindowEntries = 16384;

// The window's entries back into the copy of NAME.PTR.
int FlushWindow(RecordRewrite& r) {
  if (!r.windowChanged) return 0;
  int err = DosSeek(r.pointerCopy, static_cast<int64_t>(r.windowFirst) * 4);
  if (!err) err = DosWrite(r.pointerCopy, r.window.data(), r.window.size());
  r.windowChanged = false;
  return err;
}

// Makes entry k (0-based, at most entries: the one after the last) part of the window.
int WindowAt(RecordRewrite& r, int32_t k) {
  const int32_t held = static_cast<int32_t>(r.window.size() / 4);
  if (k >= r.windowFirst && k < r.windowFirst + held) return 0;
  // The entry after the last one is added at the window's end when it ends there.
  if (k == r.entries && k == r.windowFirst + held && held < kWindowEntries) return 0;
  if (int err = FlushWindow(r)) return err;
  const int32_t count = std::min(kWindowEntries, r.entries - k);
  r.windowFirst = k;
  r.window.assign(static_cast<size_t>(std::max(count, 0)) * 4, '\0');
  if (count <= 0) return 0;
  size_t got = 0;
  int err = DosSeek(r.pointerCopy, static_cast<int64_t>(k) * 4);
  if (!err) err = DosRead(r.pointerCopy, r.window.data(), r.window.size(), &got);
  if (!err && got != r.window.size()) err = 100;
  return err;
}

int EntryOf(RecordRewrite& r, int32_t id, int64_t& offset) {
  if (int err = WindowAt(r, id - 1)) return err;
  offset = DecodePointerEntry(r.window.data() + static_cast<size_t>(id - 1 - r.windowFirst) * 4);
  return 0;
}

// Entry id (1..entries + 1: the one after the last adds an entry).
int SetEntry(RecordRewrite& r, int32_t id, int32_t offset) {
  if (int err = WindowAt(r, id - 1)) return err;
  const size_t at = static_cast<size_t>(id - 1 - r.windowFirst) * 4;
  if (at == r.window.size()) r.window.append(4, '\0');
  EncodePointerEntry(offset, r.window.data() + at);
  r.windowChanged = true;
  if (id > r.entries) r.entries = id;
  return 0;
}

void CloseHandles(RecordRewrite& r) {
  if (r.inPlace.fp) DosClose(r.inPlace);
  if (r.appended.fp) DosClose(r.appended);
  if (r.pointerCopy.fp) DosClose(r.pointerCopy);
}

}  // namespace

int BeginRewrite(RecordRewrite& r, const Text& answerPath, const Text& pointerPath, int64_t room) {
  r = RecordRewrite{};
  r.answerPath = FullPath(answerPath);
  r.pointerPath = FullPath(pointerPath);
  r.freshAnswer = SwapWorkingPath(r.answerPath);
  r.freshPointer = SwapWorkingPath(r.pointerPath);
  r.oldSize = std::max<int64_t>(FileSizeOf(r.answerPath), 0);

  const int64_t pointerBytes = FileExists(r.pointerPath) ? std::max<int64_t>(FileSizeOf(r.pointerPath), 0) : 0;
  r.entries = static_cast<int32_t>(std::min<int64_t>(pointerBytes / 4, INT32_MAX));

  // Both copies are made whole before anything is appended to them.
  int64_t needed = r.oldSize + pointerBytes;
  if (needed > room) return kRewriteNoSpace;
  r.room = room - needed;

  bool endsInLf;
  if (int err = EndsInLineFeed(r.answerPath, r.oldSize, endsInLf)) return err;
  bool copied = false;
  CopyFile(r.answerPath, r.freshAnswer, copied);
  if (!copied) return 101;
  // The copy of NAME.PTR holds its whole entries only (a torn last one goes).
  int err = 0;
  if (pointerBytes > 0) {
    CopyFile(r.pointerPath, r.freshPointer, copied);
    if (!copied) err = 101;
  } else {
    DosFile created;
    err = DosCreate(r.freshPointer, created);
    if (!err) err = DosClose(created);
  }
  if (!err) err = DosOpen(r.freshPointer, kDosReadWrite, r.pointerCopy);
  if (!err && pointerBytes % 4 != 0) {
    err = DosSeek(r.pointerCopy, static_cast<int64_t>(r.entries) * 4);
    if (!err) err = DosTruncate(r.pointerCopy);
  }
  if (err) {
    AbandonRewrite(r);
    return err;
  }
  err = DosOpen(r.freshAnswer, kDosReadWrite, r.inPlace);
  if (!err) err = DosOpen(r.freshAnswer, kDosReadWrite, r.appended);
  if (!err) err = DosSeek(r.appended, r.oldSize);
  if (!err && !endsInLf) {
    // A file that does not end in LF (cut by a crash, or saved so by another
    // program) gets CR LF first, as the record store does it.
    err = DosWrite(r.appended, "\r\n", 2);
    r.room -= 2;
  }
  if (err) {
    AbandonRewrite(r);
    return err;
  }
  r.end = r.oldSize + (endsInLf ? 0 : 2);
  r.started = true;
  return 0;
}

int RewriteRecord(RecordRewrite& r, int32_t id, const std::string& itemBytes, int32_t oldLength, int cushionLength) {
  const int32_t entries = r.entries;
  if (!r.started) return 6;
  if (id < 1 || id > entries + 1) return kRewriteBadId;
  const bool existing = id <= entries;
  int64_t oldOffset = 0;
  if (existing)
    if (int err = EntryOf(r, id, oldOffset)) return err;
  const int64_t total = static_cast<int64_t>(itemBytes.size());

  // In place while the items fit the old line: the cushion takes up the rest, so
  // the line keeps its exact length. A last line cut off before its CR LF is
  // never rewritten in place: the new line would reach past the old file.
  if (existing && total < oldLength && oldOffset >= 0 && oldOffset + oldLength + 1 <= r.oldSize) {
    std::string line = itemBytes;
    line.append(static_cast<size_t>(oldLength - total - 1), '*');
    line += "\r\n";
    return WriteInPlace(r, oldOffset, line);
  }

  std::string line = itemBytes;
  line.append(static_cast<size_t>(std::clamp(cushionLength, 0, 255)), '*');
  line += "\r\n";
  const int64_t start = r.end;
  // NAME.PTR holds 32-bit offsets: a line beyond them could never be found again.
  if (start + static_cast<int64_t>(line.size()) > INT32_MAX) return kRewriteTooLarge;
  if (static_cast<int64_t>(line.size()) > r.room) return kRewriteNoSpace;
  if (int err = DosWrite(r.appended, line.data(), line.size())) return err;
  r.room -= static_cast<int64_t>(line.size());
  r.end += static_cast<int64_t>(line.size());
  if (int err = SetEntry(r, id, static_cast<int32_t>(start))) return err;
  if (existing && oldLength > 4 && oldOffset >= 0 && oldOffset + 4 <= r.oldSize)
    return WriteInPlace(r, oldOffset, kGarbageMark);
  return 0;
}

int CommitRewrite(RecordRewrite& r) {
  if (!r.started) return 6;
  int err = WriteRuns(r);
  if (int e = DosFlush(r.inPlace); !err) err = e;
  if (int e = DosClose(r.inPlace); !err) err = e;
  if (int e = DosFlush(r.appended); !err) err = e;
  if (int e = DosClose(r.appended); !err) err = e;
  if (int e = FlushWindow(r); !err) err = e;
  if (int e = DosFlush(r.pointerCopy); !err) err = e;
  if (int e = DosClose(r.pointerCopy); !err) err = e;
  if (!err) {
    err = SwapFileSet(r.answerPath, {{r.freshAnswer, r.answerPath}, {r.freshPointer, r.pointerPath}});
    // Once the journal stands, the renames are finished the next time the set is
    // opened: the new files must stay for it.
    if (err && FileExists(SwapJournalPath(r.answerPath))) {
      r.started = false;
      return err;
    }
  }
  if (err) AbandonRewrite(r);
  r.started = false;
  return err;
}

void AbandonRewrite(RecordRewrite& r) {
  r.runs.clear();
  CloseHandles(r);
  DosDeleteFile(r.freshAnswer);
  DosDeleteFile(r.freshPointer);
  r.started = false;
}
