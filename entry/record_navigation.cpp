#include "entry/record_navigation.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr size_t kBlockEntries = 16384;

void OpenDialog(int x1, int y1, int x2, int y2, const Text& title) {
  SaveRect(x1, y1, x2, y2);
  OpenWindow(x1, y1, x2, y2, title, "", 1);
  PushPanel(x1, y1, x2, y2);
}

void CloseDialog() {
  PopPanel();
  RestoreRect();
  RepaintPanels();
}

int Fail(DosFile& f, int err) {
  if (f.fp) DosClose(f);
  return err;
}

// Copies `count` entries from one file's current position to the other's, as bytes.
int CopyEntries(DosFile& from, DosFile& to, int64_t count) {
  std::vector<unsigned char> block(kBlockEntries * kPointerEntryBytes);
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(count, kBlockEntries));
    size_t got = 0;
    if (int err = DosRead(from, block.data(), want * 4, &got)) return err;
    if (got != want * 4) return 100;
    if (int err = DosWrite(to, block.data(), want * 4)) return err;
    count -= static_cast<int64_t>(want);
  }
  return 0;
}

// NAME.PTR rebuilt in the work file: the entries before `before` (0-based), `zeros`
// empty entries, then the rest without entry `skip` (-1: none).
int BuildPointerTable(int32_t before, int32_t zeros, int32_t skip, Text& failedPath) {
  DosFile ptr, temp;
  failedPath = FileSet.pointerPath;
  if (int err = DosOpen(FileSet.pointerPath, kDosRead, ptr)) return err;
  int64_t entries = DosFileSize(ptr) / 4;
  failedPath = Environment.tempPath;
  if (int err = DosCreate(Environment.tempPath, temp)) return Fail(ptr, err);
  int64_t head = skip >= 0 ? skip : before;
  int err = CopyEntries(ptr, temp, head);
  if (!err && zeros > 0) {
    // Places for the new records' entries, written once their lines are appended.
    std::vector<unsigned char> none(static_cast<size_t>(zeros) * kPointerEntryBytes, 0);
    err = DosWrite(temp, none.data(), none.size());
  }
  if (!err && skip >= 0) err = DosSeek(ptr, (static_cast<int64_t>(skip) + 1) * 4);
  if (!err) err = CopyEntries(ptr, temp, entries - head - (skip >= 0 ? 1 : 0));
  DosClose(ptr);
  int closeErr = DosClose(temp);
  return err ? err : closeErr;
}

// The table of the work file put in place of NAME.PTR: copied beside it, flushed
// and renamed over it, so that NAME.PTR is always either the old table or the new
// one, never half of either (the work file may lie on another drive, where no
// rename reaches).
int ReplacePointerFile(Text& failedPath) {
  Text fresh = SwapWorkingPath(FileSet.pointerPath);
  DosFile temp, out;
  failedPath = Environment.tempPath;
  if (int err = DosOpen(Environment.tempPath, kDosRead, temp)) return err;
  int64_t entries = DosFileSize(temp) / 4;
  failedPath = FileSet.pointerPath;
  if (int err = DosCreate(fresh, out)) return Fail(temp, err);
  int err = CopyEntries(temp, out, entries);
  DosClose(temp);
  if (!err) err = DosFlush(out);
  int closeErr = DosClose(out);
  if (!err) err = closeErr;
  if (!err) err = DosReplaceFile(fresh, FileSet.pointerPath);
  if (err) DosDeleteFile(fresh);
  return err;
}

// Appends `count` empty records to NAME.ANS and writes their offsets into the work
// file's entries from `first` (0-based) on. oldSize: NAME.ANS before the job. On
// error NAME.ANS is cut back to it again (unchanged tells whether that worked).
int AppendEmptyRecords(int32_t first, int32_t count, int64_t& oldSize, bool& unchanged, Text& failedPath) {
  DosFile ans, temp;
  unchanged = true;
  failedPath = FileSet.answerPath;
  if (int err = DosOpen(FileSet.answerPath, kDosReadWrite, ans)) return err;
  oldSize = DosFileSize(ans);
  int64_t end = oldSize;
  // The journal goes to the disk before the first byte is appended: a stop from
  // here on is put right by the next job or opening of the set.
  int err = JournalAppendJob(FileSet.answerPath, oldSize, -1);
  // A file left without its last LF (by a crash or another program) gets its line
  // ended first, so that the new records start lines of their own.
  if (!err && end > 0) {
    DosSeek(ans, end - 1);
    if (DosGetByte(ans) != '\n') {
      err = DosSeek(ans, end);
      if (!err) err = DosWrite(ans, "\r\n", 2);
      end += 2;
    }
  }
  const Text line = EmptyRecordLine();
  std::string entries;
  if (!err) err = DosSeek(ans, end);
  for (int32_t k = 0; k < count && !err; ++k) {
    if (end > INT32_MAX) {
      err = 101;
      break;
    }
    AppendPointerEntry(entries, static_cast<int32_t>(end));
    err = DosWrite(ans, line.data(), line.size());
    end += static_cast<int64_t>(line.size());
  }
  if (!err) err = DosFlush(ans);
  // A file that failed its close is not trusted with the lines either: cut back
  // as after a failed write.
  const int ansClosed = DosClose(ans);
  if (!err) err = ansClosed;
  if (err) {
    unchanged = CutFileBack(FileSet.answerPath, oldSize) == 0;
    return err;
  }
  if (freeSpaceCache > 0) freeSpaceCache -= end - oldSize;
  failedPath = Environment.tempPath;
  if ((err = DosOpen(Environment.tempPath, kDosReadWrite, temp))) return err;
  err = DosSeek(temp, static_cast<int64_t>(first) * 4);
  if (!err) err = DosWrite(temp, entries.data(), entries.size());
  int closeErr = DosClose(temp);
  return err ? err : closeErr;
}

// The GarbageMark over the first bytes of the deleted record's line, up to its CR.
// A pointer that does not lead to a line start marks nothing: the bytes there
// belong to some other record. The mark goes in with one write, so a stop never
// leaves half of it (a line starting with part of the mark reads as a record to
// the pointer rebuild). False when a mark due did not reach the disk.
bool MarkDeletedLine(int32_t offset) {
  DosFile ans;
  if (DosOpen(FileSet.answerPath, kDosReadWrite, ans) != 0) return false;
  bool lineStart = offset == 0;
  if (offset > 0 && DosSeek(ans, offset - 1) == 0) lineStart = DosGetByte(ans) == '\n';
  size_t length = 0;
  if (lineStart && DosSeek(ans, offset) == 0) {
    for (int c; length < 4 && (c = DosGetByte(ans)) >= 0 && c != '\r';) ++length;
  }
  bool ok = length == 0 || (DosSeek(ans, offset) == 0 && DosWrite(ans, kGarbageMark, length) == 0 && DosFlush(ans) == 0);
  if (DosClose(ans) != 0) ok = false;
  return ok;
}

// Message 7 naming the file that failed, and whether the set is as before.
void ReportFailure(const Text& failed, bool unchanged) {
  if (unchanged) ReportErrorNote(kMsg7WriteFailed, 'K', failed, kFilesUnchanged);
  else ReportError(kMsg7WriteFailed, 'K', failed);
}

int ReadPointer(int32_t recordId, int32_t& offset) {
  DosFile ptr;
  if (int err = DosOpen(FileSet.pointerPath, kDosRead, ptr)) return err;
  size_t got = 0;
  unsigned char entry[kPointerEntryBytes];
  int err = DosSeek(ptr, static_cast<int64_t>(recordId - 1) * 4);
  if (!err) err = DosRead(ptr, entry, sizeof entry, &got);
  if (!err && got != sizeof entry) err = 100;
  if (!err) offset = DecodePointerEntry(entry);
  DosClose(ptr);
  return err;
}

}  // namespace

Text EmptyRecordLine() {
  int n = Definition.itemCount;
  int stars = std::max(0, Definition.cushionLength + n);
  return Text(static_cast<size_t>(n), static_cast<char>(Definition.separator)) + Text(static_cast<size_t>(stars), '*') +
         "\r\n";
}

int InsertPointerEntries(int32_t recordId, int32_t count, Text& failedPath, bool* unchanged) {
  bool same = true;
  failedPath = FileSet.answerPath;
  // No other process appends meanwhile, and what a dead job left is put right
  // before the table is copied.
  int err = BeginAppendJob(FileSet.answerPath);
  if (!err) {
    err = BuildPointerTable(recordId - 1, count, -1, failedPath);
    int64_t oldSize = -1;
    if (!err) err = AppendEmptyRecords(recordId - 1, count, oldSize, same, failedPath);
    if (!err) err = ReplacePointerFile(failedPath);
    // The new lines belong to no record until the new table is in place.
    if (err && oldSize >= 0 && same) same = CutFileBack(FileSet.answerPath, oldSize) == 0;
    SettleAppendJob(FileSet.answerPath, same);
    EndAppendJob(FileSet.answerPath);
  }
  DosDeleteFile(Environment.tempPath);
  if (unchanged) *unchanged = err == 0 || same;
  return err;
}

int DeletePointerEntry(int32_t recordId, Text& failedPath, bool* unchanged) {
  int32_t offset = 0;
  failedPath = FileSet.pointerPath;
  int err = BeginAppendJob(FileSet.answerPath);
  if (!err) err = ReadPointer(recordId, offset);
  if (!err) err = BuildPointerTable(0, 0, recordId - 1, failedPath);
  // The line is given up once no entry points to it any more; the journal sees to
  // its mark when a stop comes in between.
  if (!err) {
    err = JournalAppendJob(FileSet.answerPath, std::max<int64_t>(FileSizeOf(FileSet.answerPath), 0), offset);
    if (err) failedPath = FileSet.answerPath;
  }
  if (!err) err = ReplacePointerFile(failedPath);
  // A mark that does not take is left to the journal.
  SettleAppendJob(FileSet.answerPath, err != 0 || MarkDeletedLine(offset));
  EndAppendJob(FileSet.answerPath);
  DosDeleteFile(Environment.tempPath);
  if (unchanged) *unchanged = err != 0;
  return err;
}

void AskRecordId(int32_t& recordId) {
  helpPage = kHelp8ChooseId;
  OpenDialog(20, 10, 50, 12, " ＩＤ指定 ");
  SetAttr(colourSlot[2]);
  GotoXY(21, 11);
  ConsoleWrite("ＩＤ番号 = ");
  SetAttr(colourSlot[0]);
  Text key;
  Text typed = InputField(32, 11, IntToText(recordId, 0), 15, 0, "", key);
  if (key.substr(0, 2) == kEnterKeyText) recordId = SaturatedIntValue(typed);
  CloseDialog();
}

void InsertRecords(int32_t recordId) {
  helpPage = kHelp9InsertId;
  if (recordId < 1 || recordId > recordCount) return;
  if (!CheckWorkDrive()) return;
  OpenDialog(30, 10, 56, 12, " ＩＤ挿入 ");
  PutText(31, 11, "何件分挿入しますか ? ");
  Text key;
  int32_t count = IntValue(InputField(52, 11, "1", 3, 0, "", key), 0);
  if (key.substr(0, 2) == kEnterKeyText && count > 0 && BeginRenumbering(FileSet.answerPath, "挿入")) {
    Text failed;
    bool unchanged = false;
    if (InsertPointerEntries(recordId, count, failed, &unchanged) != 0) ReportFailure(failed, unchanged);
    EndRenumbering(FileSet.answerPath);
  }
  CloseDialog();
  ReleaseWorkFile();   // other processes may want it now
}

void DeleteRecord(int32_t recordId) {
  helpPage = kHelp10DeleteId;
  if (recordId < 1 || recordId > recordCount) return;
  if (!CheckWorkDrive()) return;
  OpenDialog(30, 10, 72, 12, " ＩＤ削除 ");
  PutText(31, 11, "このデータ１件を削除します Ok ? (y/n)");
  GotoXY(69, 11);
  FlushKeys();   // a burst of keys (a paste) never answers this question
  uint8_t k = WaitKey();
  TakeKeyRest();   // the letter a function key leaves behind
  if ((k == 'Y' || k == 'y') && BeginRenumbering(FileSet.answerPath, "削除")) {
    Text failed;
    bool unchanged = false;
    if (DeletePointerEntry(recordId, failed, &unchanged) != 0) ReportFailure(failed, unchanged);
    EndRenumbering(FileSet.answerPath);
  }
  CloseDialog();
  ReleaseWorkFile();   // other processes may want it now
}
