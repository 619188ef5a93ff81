// Split input, merge: the records of each returned disk appended to the target,
// the disk's NAME.PTR and NAME.ANS renamed NAME.BKS and NAME.BKQ afterwards.
#include <algorithm>
#include <vector>

#include "core/append_journal.h"
#include "core/file_set_swap.h"
#include "core/definition.h"
#include "core/design_file.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "core/value_labels.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/repair_dialogue.h"
#include "maintain/split_dialogue.h"
#include "maintain/split_files.h"
#include "maintain/split_input.h"
#include "maintain/verify_job.h"
#include "maintain/verify_mark.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "ui/file_selector.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// Row 11: disk k asked for until its drive is ready. False on ESC.
bool AskForDisk(char drive, int k) {
  for (;;) {
    BlankJobRow(11);
    uint8_t key = AskOneKey(6, 11, " ドライブ " + Text(1, drive) + " に " + std::to_string(k) +
                                       " 番目のディスクをセットしてください。Hit Any key ");
    if (key == 27) return false;
    if (DriveStatus(DriveRoot(drive)) < kDrive254NotReady) return true;
  }
}

// The disk's design read for its title, item count and separator; a structure
// other than the target's is merged only when the user insists, and the
// question says what differs. False when the merge ends; separator: the disk's.
bool SameStructureOrForced(const Text& chosen, uint8_t& separator) {
  DesignImage image;
  if (!ReadChosenDesign(chosen, image)) return false;
  separator = image.separator;
  // Another separator is changed to the target's on the way in, as a design
  // change does it; the lines would split wrongly otherwise.
  const Text differences = StructureDifferences(image);
  if (differences.empty()) return true;
  PutText(6, 13, " ファイル " + chosen + " と " + Environment.targetPath + " の構造が異なります。");
  PutText(6, 14, " 違い : " + differences);
  return ConfirmOneKey(6, 15, " 強制統合 ? (y/n) ");
}

void ReportMergeFault(const MergeResult& r, const Text& answer, const Text& pointer) {
  switch (r.fault) {
    case kMergeNoRoom: ReportError(kMsg4DriveTooFull, 'W', Text(1, DriveOf(FileSet.answerPath))); break;
    case kMergeBadPointer: {
      // Message 14 names the files that do not match: here the disk's.
      const FileSetRecord target = FileSet;
      FileSet.answerPath = answer;
      FileSet.pointerPath = pointer;
      ReportError(kMsg14PointerFile, 'K', "");
      FileSet = target;
      break;
    }
    case kMergeTooLarge: ReportError(kMsg8JobFailed, 'K', FileSet.answerPath + " は 2GB を超えるので扱えません。"); break;
    case kMergeReadError: ReportError(kMsg11ReadError, 'K', std::to_string(r.dosError)); break;
    case kMergeWriteError:
      if (r.unchanged) ReportErrorNote(kMsg7WriteFailed, 'K', r.failedPath, kFilesUnchanged);
      else ReportError(kMsg7WriteFailed, 'K', r.failedPath);
      break;
    case kMerged: break;
  }
}

// The target's new pointer table goes in place together with the disk's files
// getting the names of a backup set, through one journal: after a stop at any
// moment the disk is merged and retired, or neither, and it is never merged twice.
// A swap that did not start takes the appended lines out again.
bool CommitMerge(const MergeResult& r, const Text& answer, const Text& pointer) {
  const Text bks = ReplaceExtension(pointer, ".BKS"), bkq = ReplaceExtension(answer, ".BKQ");
  std::vector<SwapStep> steps = {{r.newPointer, FileSet.pointerPath}, {pointer, bks}, {answer, bkq}};
  if (SwapFileSet(Environment.targetPath, steps) == 0) {
    SettleAppendJob(FileSet.answerPath, true);
    return true;
  }
  if (FileExists(SwapJournalPath(Environment.targetPath))) {
    // The swap is finished when the set is next opened; the lines stay for it.
    SettleAppendJob(FileSet.answerPath, false);
    ReportError(kMsg8JobFailed, 'K', " ファイルの入れ替えは次に開く時に完了します。");
    return false;
  }
  DosDeleteFile(r.newPointer);
  bool unchanged = CutFileBack(FileSet.answerPath, r.oldAnswerSize) == 0;
  SettleAppendJob(FileSet.answerPath, unchanged);
  if (unchanged) ReportErrorNote(kMsg7WriteFailed, 'K', FileSet.pointerPath, kFilesUnchanged);
  else ReportError(kMsg7WriteFailed, 'K', FileSet.pointerPath);
  return false;
}

// One disk: chosen, checked and merged. False when the merge ends.
bool MergeDisk(char drive) {
  BlankJobRow(11);
  PutText(6, 11, " 分担ファイルを選択してください");
  Text chosen;
  SelectFile(14, 1, DriveRoot(drive) + "*.DSN", Environment.dataDirectory, ReportError, chosen);
  if (chosen.empty() || SameHostPath(chosen, Environment.targetPath)) return false;
  uint8_t separator = Definition.separator;
  if (!SameStructureOrForced(chosen, separator)) return false;
  // Labels that differ do not change a record: the merge goes on, and says so.
  if (!SameLabelFiles(LabelsPathOf(chosen), LabelsPathOf(Environment.targetPath)))
    AskKey(" ラベル (.LBL) が統合先のものと異なります。統合は続けます。 Hit Any Key ");
  const Text answer = ReplaceExtension(chosen, ".ANS"), pointer = ReplaceExtension(chosen, ".PTR");
  if (!SetFilesPresent(chosen)) return false;
  if (IsVerificationCopy(chosen) && !ConfirmMergeOfVerificationCopy(chosen)) return false;
  // A disk whose files cannot be renamed afterwards could be merged a second time.
  if (DriveStatus(chosen) == kDrive224WriteProtected) {
    ReportError(kMsg23WriteProtected, 'W', Text(1, drive));
    return false;
  }
  for (int row : {13, 14, 15}) BlankJobRow(row);
  PutText(6, 13, " 作業中");
  RefreshScreen(true);
  // No other process appends to the target meanwhile, and what a dead job left
  // of it is put right before the lines go in.
  if (BeginAppendJob(FileSet.answerPath) != 0) {
    ReportErrorNote(kMsg7WriteFailed, 'K', FileSet.answerPath, kFilesUnchanged);
    return false;
  }
  // Opening the store creates files a fresh target does not have yet.
  bool opened;
  OpenRecordStore(opened);
  CloseRecordStore();
  if (!opened) {
    EndAppendJob(FileSet.answerPath);
    ReportError(kMsg9DataNotOpened, 'K', "");
    return false;
  }
  // The merge writes the target's pointers anew from the old ones: damage there
  // would be carried into the new file, while the pointer rebuild can mend it.
  if (!CheckSetPointers()) {
    EndAppendJob(FileSet.answerPath);
    return false;
  }
  // Each file may take up to an allocation unit more than its bytes.
  const int64_t room = DriveFreeSpace(FileSet.answerPath) - 2 * std::max<int64_t>(ClusterSize(FileSet.answerPath), 0);
  MergeResult r = MergeRecords(answer, pointer, FileSet.answerPath, FileSet.pointerPath, room, separator,
                               Definition.separator);
  if (r.fault != kMerged) {
    SettleAppendJob(FileSet.answerPath, r.unchanged);
    EndAppendJob(FileSet.answerPath);
    ReportMergeFault(r, answer, pointer);
    return false;
  }
  const bool committed = CommitMerge(r, answer, pointer);
  EndAppendJob(FileSet.answerPath);
  if (!committed) return false;
  BlankJobRow(13);
  PutText(6, 13, " 作業終了しました。");
  return AskOneKey(6, 15, " 続けますか。  [ESC]:終了 ") != 27;
}

void MergeIntoTarget() {
  helpPage = kHelp32Merge;
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  OpenJobWindow(kRepairWindowTop);  // the window of the option jobs
  PutText(6, 9, "手分けデータを " + FileSet.answerPath + " に統合します。");
  char drive;
  const Text targetFolder = DirectoryPart(FullPath(Environment.targetPath));
  auto targetDrive = [&targetFolder](char letter) { return SameFolderAs(letter, targetFolder); };
  if (AskDriveLetter(11, " 手分けデータのフロッピードライブは ? (A～" + LastDriveLetter() + ") ", targetDrive,
                     "現対象ファイル(統合先)のドライブは不適当です。", drive)) {
    for (int k = 1; AskForDisk(drive, k) && MergeDisk(drive); ++k)
      for (int y = 12; y <= screenRows - 3; ++y) BlankJobRow(y);
  }
  CloseJobWindow();
}

}  // namespace

void MergeDisks() {
  // The merge rewrites the target's pointers: it runs while no other process
  // has the set open for entry or reads it.
  RunWithSetUse(Environment.targetPath, kSetWholeSet, MergeIntoTarget);
}
