// Split input, distribution: each disk gets a working copy of the program, an
// EnvironmentFile that points at the disk itself and an empty file set of the
// target design under a numbered name.
#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "core/value_labels.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/repair_dialogue.h"
#include "maintain/split_dialogue.h"
#include "maintain/split_files.h"
#include "maintain/split_input.h"
#include "maintain/verify_mark.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/program_paths.h"
#include "ui/screen.h"

namespace {

const Text kCheckDisk = "転送先ディスクを点検してください。";

// The base name of the target design (SURVEY92 of D:\DATA\SURVEY92.DSN).
Text TargetBaseName(const Text& target) {
  Text file = target.substr(DirectoryPart(target).size());
  return file.substr(0, file.find('.'));
}

// Row 14: the disk's file name, proposed as the default name of disk k. False on ESC.
bool AskDiskName(char drive, int k, const Text& target, Text& name) {
  const Text label = " 転送後ファイル名 = " + DriveRoot(drive);
  for (;;) {
    BlankJobRow(14);
    PutText(6, 14, label);
    Text keys;
    Text typed = InputField(6 + static_cast<int>(label.size()), 14, DefaultDiskName(TargetBaseName(target), k), 8, 0,
                            "", keys);
    if (keys.substr(0, 2) == kEscKeyText) return false;
    typed = UpperSjis(Trim(typed, false));
    if (typed.find('.') != Text::npos) {
      ReportError(kMsg21NoExtension, 'W', "");
      continue;
    }
    if (typed.empty()) {
      ShowBriefly("ファイル名を入力してください");
      continue;
    }
    // A blank, "*" and the like would name no file the disk can hold (or several).
    if (!IsValidDosName(typed)) {
      ShowBriefly("ファイル名に使えない文字が含まれています");
      continue;
    }
    name = typed;
    return true;
  }
}

// Rows 16 and the prompt line: the disk asked for until its drive is ready and
// writable. False on ESC.
bool AskForDisk(char drive, int k) {
  const Text letter(1, drive);
  BlankJobRow(16);
  uint8_t key = AskOneKey(6, 16, " ドライブ " + letter + " に " + std::to_string(k) +
                                     " 番目のディスクを入れてください。Hit Any key ");
  if (key == 27) return false;
  while (DriveStatus(DriveRoot(drive)) != kDrive0Ready) {
    char mode = 'K';
    AskKey("ドライブ " + letter + " の準備をしてください ", mode);
    if (mode == 27) return false;
  }
  return true;
}

// A disk used before may hold records not merged yet, and a disk in the target's
// own folder may be given the target's own name: neither is emptied unasked.
bool MayWrite(const Text& base, const Text& target) {
  if (SameHostPath(base + ".DSN", target)) {
    ReportError(kMsg6NameExists, 'W', "");
    return false;
  }
  int64_t held = FileSizeOf(base + ".ANS");
  if (held > 0 && !ConfirmYes(" 同名 ANS ﾌｧｲﾙ が存在します。上書き Ok ? ")) return false;
  return true;
}

bool WriteDisk(char drive, const Text& name, const Text& target) {
  const Text root = DriveRoot(drive);
  const Text base = root + name;
  // The copies of the program's files are best effort, as the disk still works
  // with the program started from elsewhere; what the disk needs is written below.
  bool ok;
  const Text program = ProgramFilePath();
  if (!program.empty()) {
    const Text copy = root + program.substr(DirectoryPart(program).size());
    CopyFile(program, copy, ok);
    // The copy on the disk must still start as a program.
    if (ok) DosKeepRunnable(program, copy);
  }
  CopyFile(SettingsFileSource(), root + programName + ".INI", ok);
  CopyFile(HelpFileSource(), root + programName + ".HLP", ok);
  if (WriteFileSafely(root + programName + ".DEF",
                      DiskEnvironmentText(name, Definition.cushionLength, Environment.entryBackground,
                                          Definition.separator)) != 0) {
    ReportError(kMsg8JobFailed, 'K', kCheckDisk);
    return false;
  }
  Environment.targetPath = base + ".DSN";
  bool saved;
  SaveDesign(saved);
  Environment.targetPath = target;
  if (!saved || WriteFileSafely(base + ".PTR", "") != 0 || WriteFileSafely(base + ".ANS", "") != 0) {
    ReportError(kMsg8JobFailed, 'K', kCheckDisk);
    return false;
  }
  // The value labels go along, so that the disk's data entry shows them; a disk
  // used before keeps no labels of another design.
  const Text labels = LabelsPathOf(target), diskLabels = base + ".LBL";
  bool copied = true;
  if (FileExists(labels)) CopyFile(labels, diskLabels, copied);
  else if (FileExists(diskLabels)) copied = DosDeleteFile(diskLabels) == 0;
  if (!copied) {
    ReportError(kMsg8JobFailed, 'K', kCheckDisk);
    return false;
  }
  // An empty set under a name used before is no verification copy any more.
  DosDeleteFile(VerificationMarkPath(base + ".DSN"));
  return true;
}

void WriteDisks(char drive, const Text& target) {
  for (int k = 1;;) {
    Text name;
    if (!AskDiskName(drive, k, target, name) || !AskForDisk(drive, k)) return;
    const Text base = DriveRoot(drive) + name;
    if (!MayWrite(base, target)) continue;
    BlankJobRow(16);
    PutText(6, 16, " 作業中");
    RefreshScreen(true);
    if (!WriteDisk(drive, name, target)) return;
    BlankJobRow(16);
    PutText(6, 16, " " + base + "(.DSN/.PTR/.ANS) を作成しました。");
    if (AskOneKey(6, 18, " 続けますか ?  [ESC]:おわり ") == 27) return;
    BlankJobRow(16);
    BlankJobRow(18);
    ++k;
  }
}

void WriteDistribution() {
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  const Text target = Environment.targetPath;
  OpenJobWindow(kRepairWindowTop);  // the window of the option jobs
  PutText(6, 9, "手分け入力を行うためにファイルを転送します。");
  char drive;
  // The program's own folder would have its NAME.DEF replaced by the disk's.
  auto programFolder = [](char letter) { return SameFolderAs(letter, programDirectory); };
  if (AskDriveLetter(11, " 転送先フロッピードライブは ? (A～" + LastDriveLetter() + ") ", programFolder,
                     "TAVROｼｽﾃﾑﾄﾞﾗｲﾌﾞ は不適当です。", drive))
    WriteDisks(drive, target);
  Environment.targetPath = target;
  CloseJobWindow();
}

}  // namespace

void DistributeDisks() {
  // The disks get the target's design: no design change meanwhile.
  RunWithSetUse(Environment.targetPath, kSetReading, WriteDistribution);
}
