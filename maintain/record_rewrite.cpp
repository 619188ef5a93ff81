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

void CloseHandles(RecordRewrite& r) {
  if (r.inPlace.fp) DosClose(r.inPlace);
  if (r.appended.fp) DosClose(r.appended);
}

}  // namespace

int BeginRewrite(RecordRewrite& r, const Text& answerPath, const Text& pointerPath, int64_t room) {
  r = RecordRewrite{};
  r.answerPath = FullPath(answerPath);
  r.pointerPath = FullPath(pointerPath);
  r.freshAnswer = SwapWorkingPath(r.answerPath);
  r.freshPointer = SwapWorkingPath(r.pointerPath);
  r.oldSize = std::max<int64_t>(FileSizeOf(r.answerPath), 0);

  std::string raw;
  if (FileExists(r.pointerPath))
    if (int err = ReadWholeFile(r.pointerPath, raw)) return err;
  r.pointers.reserve(raw.size() / 4);
  for (size_t i = 0; i + kPointerEntryBytes <= raw.size(); i += kPointerEntryBytes)
    r.pointers.push_back(DecodePointerEntry(raw.data() + i));

  // Both copies are made whole before anything is appended to them.
  int64_t needed = r.oldSize + static_cast<int64_t>(raw.size());
  if (needed > room) return kRewriteNoSpace;
  r.room = room - needed;

  bool endsInLf;
  if (int err = EndsInLineFeed(r.answerPath, r.oldSize, endsInLf)) return err;
  bool copied = false;
  CopyFile(r.answerPath, r.freshAnswer, copied);
  if (!copied) return 101;
  int err = DosOpen(r.freshAnswer, kDosReadWrite, r.inPlace);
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
  const int32_t entries = static_cast<int32_t>(r.pointers.size());
  if (!r.started) return 6;
  if (id < 1 || id > entries + 1) return kRewriteBadId;
  const bool existing = id <= entries;
  const int64_t oldOffset = existing ? r.pointers[id - 1] : 0;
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
  if (existing) r.pointers[id - 1] = static_cast<int32_t>(start);
  else r.pointers.push_back(static_cast<int32_t>(start));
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
  if (!err) {
    ByteWriter out;
    err = out.Create(r.freshPointer);
    std::string block;
    block.reserve(1 << 16);
    for (size_t i = 0; !err && i < r.pointers.size(); ++i) {
      AppendPointerEntry(block, r.pointers[i]);
      if (block.size() >= (1 << 16)) {
        out.Write(block);
        block.clear();
      }
    }
    if (!err) {
      out.Write(block);
      err = out.Finish();
    }
  }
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
