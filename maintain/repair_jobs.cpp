#include "maintain/repair_jobs.h"

#include <climits>
#include <string>

#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/pointer_entry.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/repair_dialogue.h"
#include "maintain/repair_filters.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

const Text kLinkNote = " (注意) PTRﾌｧｲﾙとの関係が狂いますので、後で 1) を実行してください";

// A notice that stays for the wait after it: on the screen before the wait starts.
void ShowNotice(int x, int y, const Text& text) {
  PutText(x, y, text);
  RefreshScreen(true);
}

enum RebuildFault { kRebuilt, kRebuildRead, kRebuildWrite, kRebuildTooLarge };

// The scan of the answer file into NAME.PTR's new copy beside it, which takes the
// old file's place only when the whole file was read and written.
RebuildFault WritePointers(const Text& answer, const Text& pointer, PointerScan& scan, int64_t& size, int& dosError) {
  const Text fresh = SiblingPath(pointer, ".$$R");
  ByteReader in;
  if ((dosError = in.Open(answer)) != 0) return kRebuildRead;
  size = DosFileSize(in.file);
  ByteWriter out;
  if ((dosError = out.Create(fresh)) != 0) return kRebuildWrite;
  std::string entries;
  RebuildFault fault = kRebuilt;
  auto take = [&]() {
    for (int64_t offset : scan.found) {
      // NAME.PTR holds 32-bit offsets: a line beyond them cannot be a record.
      if (offset > INT32_MAX) fault = kRebuildTooLarge;
      AppendPointerEntry(entries, static_cast<int32_t>(offset));
    }
    scan.found.clear();
    out.Write(entries);
    entries.clear();
  };
  while (!scan.stopped && fault == kRebuilt) {
    const char* p;
    size_t n;
    in.NextBlock(p, n);
    if (n == 0) break;
    ScanPointerBytes(scan, p, n);
    take();
  }
  FinishPointerScan(scan);
  take();
  if (in.error) {
    dosError = in.error;
    fault = kRebuildRead;
  }
  if (fault != kRebuilt) {
    out.Abandon();
    DosDeleteFile(fresh);
    return fault;
  }
  dosError = out.Finish();
  if (!dosError) dosError = DosReplaceFile(fresh, pointer);
  if (dosError) {
    DosDeleteFile(fresh);
    return kRebuildWrite;
  }
  return kRebuilt;
}

void RunRebuild(const Text& answer) {
  const Text pointer = ReplaceExtension(answer, ".PTR");
  ShowWorking();
  RefreshScreen(true);  // the pop-up stands while the file is read
  PointerScan scan;
  int64_t size = 0;
  int dosError = 0;
  RebuildFault fault = WritePointers(answer, pointer, scan, size, dosError);
  if (fault != kRebuilt) {
    EndWorking(0);
    if (fault == kRebuildRead) ReportError(kMsg11ReadError, 'K', std::to_string(dosError));
    else if (fault == kRebuildWrite) ReportError(kMsg7WriteFailed, 'K', pointer);
    else ReportError(kMsg8JobFailed, 'K', answer + " は 2GB を超えるので扱えません。");
    return;
  }
  EndWorking(1);
  if (scan.garbage) {
    ShowNotice(7, 15, "ゴミデータがありました。ＩＤ順が変ったとおもわれます。");
    WaitSeconds(1);
  }
  if (scan.stopped) {
    ShowNotice(7, 16, "テキスト終了記号(^Z)がありました。");
    if (DataAfterEndMark(scan, size)) ShowNotice(41, 16, "以降のデータは無視されました。");
    WaitSeconds(1);
  }
  WaitSeconds(1);
}

int64_t SizeOrZero(const Text& path) {
  int64_t size = FileSizeOf(path);
  return size < 0 ? 0 : size;
}

// Room for the filtered copy in the work file and, when the copy comes back, for
// the new file beside the chosen one while the old one is still there. The letter
// of a drive that lacks it, or 0.
char DriveWithoutRoom(const Text& work, const Text& chosen, int64_t size) {
  const char workDrive = DriveOf(work), fileDrive = DriveOf(chosen);
  int64_t needed = size + (workDrive == fileDrive ? size : 0);
  if (DriveFreeSpace(work) < needed) return workDrive;
  if (workDrive != fileDrive && DriveFreeSpace(chosen) < size) return fileDrive;
  return 0;
}

void RunFilter(const Text& chosen, bool blanks) {
  const Text work = FullPath(Environment.tempPath);
  // A work file that is the chosen file itself would be emptied before it is read.
  if (work == chosen) return;
  ShowWorking();
  RefreshScreen(true);  // the pop-up stands while the file is read
  if (char drive = DriveWithoutRoom(work, chosen, SizeOrZero(chosen))) {
    EndWorking(0);
    ReportError(kMsg4DriveTooFull, 'W', Text(1, drive));
    return;
  }
  ByteReader in;
  ByteWriter out;
  int readError = in.Open(chosen);
  int writeError = readError ? 0 : out.Create(work);
  BlankFilter filter;
  std::string kept;
  while (!readError && !writeError) {
    const char* p;
    size_t n;
    in.NextBlock(p, n);
    if (n == 0) break;
    kept.clear();
    if (blanks) DropBlanks(filter, p, n, kept);
    else DropEndMarks(p, n, kept);
    out.Write(kept);
    writeError = out.error;
  }
  if (!readError) readError = in.error;
  in.Close();
  if (!readError && !writeError) writeError = out.Finish();
  else out.Abandon();
  if (readError || writeError) {
    DosDeleteFile(work);
    EndWorking(0);
    if (readError) ReportError(kMsg11ReadError, 'K', std::to_string(readError));
    else ReportError(kMsg12DiskFull, 'K', "");
    return;
  }
  // The copy back is written beside the chosen file and renamed over it, so a
  // failure leaves the file as it was; the work file then stays as the message
  // says. It goes before the rename: a work file left over always belongs to a
  // job that did not change the chosen file (the next opening removes it so).
  const Text fresh = SiblingPath(chosen, ".$$V");
  uint8_t attr = 0;
  bool copied = DosGetAttr(chosen, &attr) == 0 && !(attr & kAttrReadOnly);
  if (copied) CopyFile(work, fresh, copied);
  if (!copied) {
    EndWorking(0);
    ReportError(kMsg5CopyFailed, 'K', "");
    return;
  }
  DosDeleteFile(work);
  if (DosReplaceFile(fresh, chosen) != 0) {
    DosDeleteFile(fresh);
    EndWorking(0);
    ReportErrorNote(kMsg7WriteFailed, 'K', chosen, kFilesUnchanged);
    return;
  }
  EndWorking(1);
  WaitSeconds(1);
}

void FilterJob(int page, const Text& description, bool blanks) {
  helpPage = page;
  if (!CheckWorkDrive()) return;
  OpenJobWindow(kRepairWindowTop);
  Text chosen = ChooseAnswerFile(description, kLinkNote);
  if (!chosen.empty()) RunWithSetUse(chosen, kSetWholeSet, [&] { RunFilter(chosen, blanks); });
  CloseJobWindow();
}

}  // namespace

void RebuildPointerFile() {
  helpPage = kHelp47PointerRebuild;
  OpenJobWindow(kRepairWindowTop);
  Text chosen = ChooseAnswerFile("ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) から ﾎﾟｲﾝﾀｰﾌｧｲﾙ(*.PTR) を再構築します。",
                                 " (注意)データの順番が以前と変わる可能性があります。");
  if (!chosen.empty()) RunWithSetUse(chosen, kSetWholeSet, [&] { RunRebuild(chosen); });
  CloseJobWindow();
}

void RemoveEndMarks() { FilterJob(kHelp48EndMarks, "ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) の中の ﾃｷｽﾄ終了記号(^Z)を削除します。", false); }

void RemoveBlanks() { FilterJob(kHelp49Blanks, "ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) の中の 空白/タブ記号を削除します。", true); }
