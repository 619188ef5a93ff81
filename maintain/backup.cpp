#include "maintain/backup.h"

#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/design_file.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/record_store.h"
#include "core/value_labels.h"
#include "maintain/exchange_dialogue.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

constexpr int kRow = 16;


// A full path taken apart: directory with its "\", base name, extension with its dot.
struct PathParts {
  Text dir, name, ext;
};

PathParts SplitPath(const Text& full) {
  PathParts parts;
  parts.dir = DirectoryPart(full);
  Text file = full.substr(parts.dir.size());
  size_t dot = file.find('.');
  parts.name = file.substr(0, dot);
  if (dot != Text::npos) parts.ext = file.substr(dot);
  return parts;
}

// The entry of the field as a full path; false on ESC.
bool AskBackupPath(const Text& prompt, int fieldX, int width, Text& full) {
  PutText(7, kRow, prompt);
  bool escaped;
  Text typed = Trim(PathField(fieldX, kRow, Definition.backupName, width, escaped), false);
  if (escaped) return false;
  full = typed.empty() ? Text() : CutText(FullPath(typed), 80);
  return true;
}

// Drive ready and writable, the directory there. Reports why not.
bool DriveWritable(const Text& dir) {
  if (!CheckDriveWritable(dir)) return false;
  if (!DirExists(dir)) {
    ReportError(kMsg22BadDirectory, 'W', "");
    return false;
  }
  return true;
}

int64_t SizeOrZero(const Text& path) {
  int64_t size = FileSizeOf(path);
  return size < 0 ? 0 : size;
}

void CopyBackup(const Text& design, const Text& base, const Text& bkf);

void RunBackup() {
  Text full;
  if (!AskBackupPath("バックアップファイル名 = ", 32, 36, full) || full.empty()) return;
  PathParts parts = SplitPath(full);
  if (parts.name.empty()) return;
  const Text base = parts.dir + parts.name;
  if (!DriveWritable(parts.dir)) return;
  // An earlier backup to these names that stopped half way is finished first:
  // its journal names the working files this one is about to write again.
  const Text bkf = base + ".BKF";
  if (FinishInterruptedSwap(bkf) != 0) {
    ReportError(kMsg7WriteFailed, 'R', bkf);
    return;
  }

  // Opening the store creates data files that a fresh design does not have yet
  // (and finishes a swap that was interrupted), so the set is copied whole;
  // lines a dead job appended without a pointer are not.
  SettleDeadAppendJob(FileSet.answerPath);
  bool opened;
  OpenRecordStore(opened);
  CloseRecordStore();
  const Text& design = Environment.targetPath;
  int64_t needed = SizeOrZero(FileSet.pointerPath) + SizeOrZero(FileSet.answerPath) + SizeOrZero(design) +
                   3 * ClusterSize(parts.dir);
  if (DriveFreeSpace(parts.dir) < needed) {
    ReportError(kMsg4DriveTooFull, 'W', Text(1, DriveOf(parts.dir)));
    return;
  }

  ClearPromptWindow();
  if (!ConfirmOneKey(7, kRow, base + ".BKF(.BKQ/.BKS) を更新します。Ok ? ")) return;
  ClearPromptWindow();
  PutText(7, kRow, "バックアップ中");
  // The working files beside the backup are this job's while it runs: another
  // process that opens the set leaves them alone.
  const bool held = DosLock(bkf, kLockInUse, kLockShared, true) == 0;
  CopyBackup(design, base, bkf);
  if (held) DosUnlock(bkf, kLockInUse);
}

// The set copied to the backup's working names and swapped in.
void CopyBackup(const Text& design, const Text& base, const Text& bkf) {
  // The copies are made under working names beside the backup and take the
  // place of an earlier backup set together: a stop half way through leaves the
  // earlier set or the new one, never the new pointers beside old answers.
  struct Copy {
    Text from, to, fresh;
  };
  std::vector<Copy> copies = {{design, bkf, base + ".$$F"},
                              {FileSet.pointerPath, base + ".BKS", base + ".$$S"},
                              {FileSet.answerPath, base + ".BKQ", base + ".$$Q"}};
  // The value labels are the set's fourth file; a set without them leaves no
  // labels of an earlier backup behind under its name.
  const Text labels = LabelsPathOf(design);
  if (FileExists(labels)) copies.push_back({labels, base + ".BKL", base + ".$$M"});
  else if (FileExists(base + ".BKL") && DosDeleteFile(base + ".BKL") != 0) {
    ReportError(kMsg7WriteFailed, 'R', base + ".BKL");
    return;
  }
  std::vector<SwapStep> steps;
  // Other processes' saves, inserts and deletes wait while the set is copied:
  // the copies are of one moment.
  const bool still = DosLock(FileSet.answerPath, kLockAppending, kLockShared, true) == 0;
  for (const auto& c : copies) {
    bool ok;
    CopyFile(c.from, c.fresh, ok);
    if (!ok) {
      if (still) DosUnlock(FileSet.answerPath, kLockAppending);
      for (const SwapStep& s : steps) DosDeleteFile(s.fresh);
      // What failed is named: a file of the set that is not there to be read,
      // or the backup's file that could not be written (the survey's files are
      // only read).
      if (!FileExists(c.from)) ReportError(kMsg3FileNotFound, 'R', c.from);
      else ReportErrorNote(kMsg7WriteFailed, 'R', c.to, kFilesUnchanged);
      return;
    }
    steps.push_back({c.fresh, c.to});
  }
  if (still) DosUnlock(FileSet.answerPath, kLockAppending);
  if (SwapFileSet(bkf, steps) != 0) {
    if (FileExists(SwapJournalPath(bkf))) {
      ReportError(kMsg7WriteFailed, 'R', bkf);
    } else {
      for (const SwapStep& s : steps) DosDeleteFile(s.fresh);
      ReportErrorNote(kMsg7WriteFailed, 'R', bkf, kFilesUnchanged);
    }
    return;
  }
  Definition.backupName = CutText(base, 80);
  bool saved;
  SaveDesign(saved);  // reports for itself when it fails
  if (!saved) return;
  ClearPromptWindow();
  PutText(7, kRow, "バックアップしました。");
  WaitSeconds(1);
}

void RunRestore() {
  Text full;
  if (!AskBackupPath("データを戻します。保存ﾌｧｲﾙ名 = ", 38, 40, full) || full.empty()) return;
  PathParts parts = SplitPath(full);
  if (!parts.ext.empty()) {
    ReportError(kMsg21NoExtension, 'W', "");
    return;
  }
  if (parts.name.empty()) return;
  const Text base = parts.dir + parts.name;
  const Text bkf = base + ".BKF", bks = base + ".BKS", bkq = base + ".BKQ";
  // A backup that stopped while its files took their places is finished before
  // they are read: otherwise the set restored could be half the earlier backup.
  if (FinishInterruptedSwap(bkf) != 0) {
    ReportError(kMsg7WriteFailed, 'R', bkf);
    return;
  }
  if (!FileExists(bkf) || !FileExists(bks) || !FileExists(bkq)) {
    ReportError(kMsg3FileNotFound, 'W', base + ".BK*");
    return;
  }
  // The design copy must be a design: it is about to become the target's.
  DesignImage image;
  int dosError = 0;
  DesignReadResult read = ReadDesignFile(bkf, image, dosError);
  if (read != kDesignRead) {
    ReportError(kMsg8JobFailed, 'K', bkf + (read == kDesignMalformed ? " の書式が正しくありません。" : " を読み込めません。"));
    return;
  }
  const Text& design = Environment.targetPath;
  SettleDeadAppendJob(FileSet.answerPath);
  bool opened;
  OpenRecordStore(opened);  // finishes an interrupted swap before the sizes are compared
  CloseRecordStore();
  if (FileSizeOf(bks) < SizeOrZero(FileSet.pointerPath)) {
    ClearPromptWindow();
    if (!ConfirmOneKey(7, kRow, "現データの方が入力数が多いけど、よろしいのですか (y/n) ")) return;
  }
  if (image.title != Definition.title || image.itemCount != Definition.itemCount) {
    if (!ConfirmYes(design + " と " + base + ".BKF の内容が異なります。強行 ?")) return;
  }

  ClearPromptWindow();
  PutText(7, kRow, "書き戻し中");
  // The three copies are made beside the target under working names first and
  // then take its place together: a failure leaves the target as it was.
  struct Copy {
    Text from, to;
  };
  std::vector<Copy> copies = {{bkf, design}, {bks, FileSet.pointerPath}, {bkq, FileSet.answerPath}};
  // The labels come back with the set that has them; one without leaves the
  // target's as they are (and says so below).
  const Text labels = LabelsPathOf(design), bkl = base + ".BKL";
  const bool withLabels = FileExists(bkl);
  if (withLabels) copies.push_back({bkl, labels});
  std::vector<SwapStep> steps;
  for (const auto& c : copies) {
    Text fresh = SwapWorkingPath(c.to);
    bool ok;
    CopyFile(c.from, fresh, ok);
    if (!ok) {
      for (const SwapStep& s : steps) DosDeleteFile(s.fresh);
      // A backup file that went meanwhile is named as missing; otherwise the
      // file that could not be written, whose copy was made beside it: the
      // file itself is as it was.
      if (!FileExists(c.from)) ReportErrorNote(kMsg3FileNotFound, 'R', c.from, kFilesUnchanged);
      else ReportErrorNote(kMsg7WriteFailed, 'R', c.to, kFilesUnchanged);
      return;
    }
    steps.push_back({fresh, c.to});
  }
  if (SwapFileSet(design, steps) != 0) {
    if (FileExists(SwapJournalPath(design))) {
      ReportError(kMsg8JobFailed, 'R', " ファイルの入れ替えは次に開く時に完了します。");
    } else {
      for (const SwapStep& s : steps) DosDeleteFile(s.fresh);
      ReportErrorNote(kMsg7WriteFailed, 'R', design, kFilesUnchanged);
    }
    return;
  }
  ClearPromptWindow();
  PutText(7, kRow, "バックアップファイルからデータを戻しました。");
  WaitSeconds(1);
  if (!withLabels && FileExists(labels)) AskKey("保存ファイルにラベル (.BKL) がないので、ラベルはそのままです。");
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  Definition.backupName = CutText(base, 80);
  bool saved;
  SaveDesign(saved);
}

}  // namespace

void BackupFileSet() {
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  helpPage = kHelp14Backup;
  ClearRows(14, screenRows - 16);
  OpenPromptWindow();
  RunBackup();
  ClosePromptWindow();
}

void RestoreFileSet() {
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  helpPage = kHelp15Restore;
  ClearRows(14, screenRows - 16);
  OpenPromptWindow();
  RunRestore();
  ClosePromptWindow();
}
