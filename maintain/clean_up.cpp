#include "maintain/clean_up.h"

#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/record_store.h"
#include "maintain/answer_compaction.h"
#include "maintain/exchange_dialogue.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/screen.h"

namespace {

constexpr int kMessageRow = 16;
int gProgressColumn = 0;

// The RecordId in hand, written every so many records: formatting and sending
// it for every record took a good part of the pass, and nobody reads faster.
void ShowProgress(int32_t id) {
  constexpr int32_t kRecordsBetween = 4096;
  if (id % kRecordsBetween != 1) return;
  PutText(gProgressColumn, kMessageRow, IntToText(id, 10));
  RefreshScreen();
}


int64_t SizeOrZero(const Text& path) {
  int64_t size = FileSizeOf(path);
  return size < 0 ? 0 : size;
}

// The working files must hold the pass and their copies beside the set must fit
// on the set's drive, with the old files still there.
bool EnoughSpace(const Text& workFile, const Text& answer, const Text& pointer) {
  const int64_t data = SizeOrZero(answer) + SizeOrZero(pointer);
  const char workDrive = DriveOf(workFile), setDrive = DriveOf(answer);
  int64_t work = data + ClusterSize(workFile);
  int64_t set = data + ClusterSize(answer);
  if (workDrive == setDrive) work += set;
  if (DriveFreeSpace(workFile) < work) {
    ReportError(kMsg4DriveTooFull, 'W', Text(1, workDrive));
    return false;
  }
  if (workDrive != setDrive && DriveFreeSpace(answer) < set) {
    ReportError(kMsg4DriveTooFull, 'W', Text(1, setDrive));
    return false;
  }
  return true;
}

void ReportFault(const CompactionResult& r) {
  switch (r.fault) {
    case kCompactBadPointer:
    case kCompactNoLineEnd: ReportError(kMsg14PointerFile, 'K', ""); break;
    case kCompactReadError: ReportError(kMsg11ReadError, 'K', std::to_string(r.dosError)); break;
    // The pass writes the work files only: the set is as it was.
    case kCompactWriteError: ReportErrorNote(kMsg12DiskFull, 'K', "", kFilesUnchanged); break;
    case kCompactDone: break;
  }
}

// The working files copied beside the set and put in the place of NAME.ANS and
// NAME.PTR together. False when the live files were not replaced.
bool ReplaceSet(const Text& newAnswer, const Text& newPointer, const Text& answer, const Text& pointer) {
  const Text freshAnswer = SwapWorkingPath(answer), freshPointer = SwapWorkingPath(pointer);
  bool ok = true;
  if (newAnswer != freshAnswer) CopyFile(newAnswer, freshAnswer, ok);
  if (ok && newPointer != freshPointer) CopyFile(newPointer, freshPointer, ok);
  // The work files go while the journal still stands: a set without a journal
  // never has them left over from a clean-up that was done.
  std::vector<Text> doneWith;
  if (newAnswer != freshAnswer) doneWith.push_back(newAnswer);
  if (newPointer != freshPointer) doneWith.push_back(newPointer);
  if (ok && SwapFileSet(answer, {{freshAnswer, answer}, {freshPointer, pointer}}, doneWith) == 0) return true;
  // A journal that stands has the renames finished when the set is next opened;
  // without one nothing was replaced and the copies go.
  if (!FileExists(SwapJournalPath(answer))) {
    if (newAnswer != freshAnswer) DosDeleteFile(freshAnswer);
    if (newPointer != freshPointer) DosDeleteFile(freshPointer);
  }
  return false;
}

}  // namespace

void CleanUpAnswerFile() {
  helpPage = kHelp16CleanUp;
  if (!CheckWorkDrive()) return;
  ClearRows(14, screenRows - 16);
  const Text target = FullPath(Environment.targetPath);
  FileSet.answerPath = ReplaceExtension(target, ".ANS");
  FileSet.pointerPath = ReplaceExtension(target, ".PTR");
  const Text& answer = FileSet.answerPath;
  const Text& pointer = FileSet.pointerPath;
  const Text newAnswer = FullPath(Environment.tempPath);
  const Text newPointer = ReplaceExtension(newAnswer, ".$$P");
  // A work file that is a file of the set itself would overwrite what it reads.
  if (newAnswer == answer || newAnswer == pointer || newAnswer == target || newAnswer == newPointer) return;

  // Opening the store finishes a swap that was interrupted and creates missing
  // files, so the pass reads the set as every other job sees it; what a dead
  // job appended without a pointer is taken out first.
  SettleDeadAppendJob(answer);
  bool opened;
  OpenRecordStore(opened);
  CloseRecordStore();
  if (!opened) {
    ReportError(kMsg9DataNotOpened, 'K', "");
    return;
  }
  // The pass copies what NAME.PTR points to: damage there would become the new set.
  if (!CheckSetPointers()) return;
  if (!EnoughSpace(newAnswer, answer, pointer)) return;

  OpenPromptWindow();
  if (!ConfirmOneKey(7, kMessageRow, answer + " の整理を行います。Ok ? (y/n) ")) {
    ClosePromptWindow();
    return;
  }
  ClearPromptWindow();
  const Text working = answer + " の整理中 ";
  PutText(7, kMessageRow, working);
  gProgressColumn = 7 + static_cast<int>(working.size());
  CompactionResult result = CompactAnswerFile(answer, pointer, newAnswer, newPointer, ShowProgress);
  if (result.fault != kCompactDone) {
    // The pass did not reach the end: its files are of no use, the set is as it was.
    DosDeleteFile(newAnswer);
    DosDeleteFile(newPointer);
    ClosePromptWindow();
    ReportFault(result);
    return;
  }
  if (!ReplaceSet(newAnswer, newPointer, answer, pointer)) {
    ClosePromptWindow();
    // Without a journal nothing was replaced; with one, the next opening
    // finishes the replacement.
    if (FileExists(SwapJournalPath(answer))) ReportError(kMsg5CopyFailed, 'R', "");
    else ReportErrorNote(kMsg5CopyFailed, 'R', "", kFilesUnchanged);
    return;
  }
  ClearPromptWindow();
  PutText(7, kMessageRow, answer + " の整理を完了しました。");
  WaitSeconds(1);
  DosDeleteFile(newPointer);
  DosDeleteFile(newAnswer);
  ClosePromptWindow();
}
