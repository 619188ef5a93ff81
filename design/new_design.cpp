#include "design/new_design.h"

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/separator_rule.h"
#include "design/design_labels.h"
#include "design/design_state.h"
#include "design/design_windows.h"
#include "design/item_names_editor.h"
#include "design/labels_editor.h"
#include "design/rule_editors.h"
#include "design/trial_input.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/banner.h"
#include "ui/console.h"
#include "ui/file_selector.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// Menu lines, numbered as MenuSelect counts them.
enum NewDesignLine {
  kTitleLine = 2, kBaseNameLine, kItemNamesLine, kInputTypeLine, kAllowedLine, kSoundLine, kJumpLine,
  kEntryRowsLine, kTrialLine, kDecideLine, kLabelsLine = kDecideLine + 2,
};

MenuItems NewDesignMenu() {
  const Text rule(55, '-');
  Text items = "3)各項目名    : ";
  if (Definition.itemCount > 0) items += "項目数=" + std::to_string(Definition.itemCount);
  MenuItems lines = {rule,
                     "1)タイトル    : " + Definition.title,
                     "2)ファイル名  : " + designBaseName,
                     items,
                     "4) [ 入力文字種切り替え ]",
                     "5) [ 入力文字の制限     ]",
                     "6) [ 警 告 音           ]",
                     "7) [ 条件ジャンプ       ]",
                     "8)行数/画面   : " + std::to_string(Definition.entryRows),
                     "9)試 行 入 力",
                     "M) 決    定",
                     rule,
                     "L)ラベル (コードの名前)"};
  for (Text& line : lines) line = CutText(line, 78);
  return lines;
}

// F9 with no items yet: an existing design as the starting point. Only its
// layout is taken; the backup and exchange names belong to its own file set.
void StartFromExistingDesign() {
  Text chosen;
  SelectFile(10, 1, "*.DSN", Environment.dataDirectory, ReportError, chosen);
  if (chosen.empty()) return;
  const Text target = Environment.targetPath;
  const uint8_t separator = Definition.separator;
  Environment.targetPath = chosen;
  LoadDesign();
  Environment.targetPath = target;
  // The items of a separator that can be the second byte of a character need
  // care that a new set should not start with: it takes the environment's.
  if (SeparatorRefused(Definition.separator)) {
    Definition.separator = separator;
    char mode = 'W';
    AskKey("その設計の分離記号は使えないので、環境設定の分離記号にします", mode);
  }
  // A new design writes its own NAME.LBL: labels it could not read are simply none.
  LoadDesignLabels(chosen);
  designLabelsKept = false;
  Definition.backupName.clear();
  Definition.lastCsvExchange.clear();
}

// The path split as the save window needs it.
struct DesignPath {
  Text full, directory, name, extension;
};

DesignPath SplitDesignPath(const Text& typed) {
  DesignPath p;
  p.full = FullPath(typed);
  p.directory = DirectoryPart(p.full);
  Text file = p.full.substr(p.directory.size());
  size_t dot = file.find('.');
  p.name = dot == Text::npos ? file : file.substr(0, dot);
  p.extension = dot == Text::npos ? Text() : file.substr(dot);
  return p;
}

// NAME.ANS and NAME.PTR start empty beside the new design; one that is there
// already (without its design) is emptied. 0 or the DOS error, with the path.
int CreateEmptyFile(const Text& path) {
  DosFile f;
  int err = DosCreate(path, f);
  if (!err) err = DosFlush(f);
  int closeErr = DosClose(f);
  return err ? err : closeErr;
}

}  // namespace

void SaveNewDesign(bool& saved) {
  saved = false;
  if (Definition.itemCount == 0 || designBaseName.empty()) return;
  ShowKeyGuide(7, 1);
  OpenDesignWindow(5, 16, 60, 21, "");
  PutText(7, 17, "定義をディスクに記録します");
  PutText(7, 19, "定義ファイル = ");
  Text text = Environment.dataDirectory + designBaseName + ".DSN";
  for (;;) {
    Text keys;
    text = DesignField(22, 19, text, 50, 0, kFunctionKeyText, keys);
    const Text key = keys.substr(0, 2);
    if (key == kEscKeyText) break;
    DesignPath p = SplitDesignPath(text);
    if (key == kFunctionKeyText) {
      const char letter = keys.size() > 2 ? keys[2] : 0;
      if (letter == 'A') {
        char drive = 0;
        bool ok = false;
        SelectDrive(drive, 54, 14, ReportError, ok);
        if (ok) text = Text(1, drive) + ":\\" + p.name + p.extension;
      } else if (letter == 'B') {
        Text dir = p.directory;
        SelectDirectory(dir, 45, 8, ReportError);
        if (dir != p.directory) text = dir + p.name + p.extension;
      }
      continue;
    }
    if (key != kEnterKeyText) continue;
    if (p.name.empty()) {
      Beep(50);
      continue;
    }
    // The file set is NAME.DSN, NAME.ANS and NAME.PTR: a design under another
    // extension could be one of its own data files.
    if (!p.extension.empty() && p.extension != ".DSN") {
      ReportError(kMsg21NoExtension, 'W', "");
      continue;
    }
    const Text path = p.directory + p.name + ".DSN";
    text = path;
    // A longer path cannot be stored in the environment file whole; cut, it
    // would name another file.
    if (path.size() > 80) {
      ReportError(kMsg22BadDirectory, 'W', "");
      continue;
    }
    int status = DriveStatus(p.directory);
    if (status == kDrive254NotReady || status == kDrive255NotMapped) {
      ReportError(kMsg2DriveNotReady, 'W', Text(1, DriveOf(path)));
      continue;
    }
    if (status == kDrive224WriteProtected) {
      ReportError(kMsg23WriteProtected, 'W', Text(1, DriveOf(path)));
      continue;
    }
    if (!DirExists(p.directory)) {
      EnsureDirectory(p.directory);
      if (!DirExists(p.directory)) continue;
    }
    if (FileExists(path)) {
      ReportError(kMsg6NameExists, 'W', "");
      continue;
    }
    // Answers without their design (a NAME.DSN lost or moved away) are still a
    // survey's records: the new design's empty files would wipe them.
    const Text answer = ReplaceExtension(path, ".ANS"), pointer = ReplaceExtension(path, ".PTR");
    if ((FileExists(answer) && FileSizeOf(answer) > 0) || (FileExists(pointer) && FileSizeOf(pointer) > 0)) {
      ReportError(kMsg6NameExists, 'W', "");
      continue;
    }
    const Text previous = Environment.targetPath;
    Environment.targetPath = path;
    bool written = false;
    SaveDesign(written);
    if (!written) {
      Environment.targetPath = previous;
      continue;
    }
    Text failed;
    if (CreateEmptyFile(pointer) != 0) failed = pointer;
    else if (CreateEmptyFile(answer) != 0) failed = answer;
    if (!failed.empty()) {
      // A design without its data files would not be what the user decided on:
      // the new design goes again and the old target stays.
      ReportError(kMsg7WriteFailed, 'K', failed);
      DosDeleteFile(path);
      Environment.targetPath = previous;
      continue;
    }
    FileSet.answerPath = answer;
    FileSet.pointerPath = pointer;
    // The labels beside it; a NAME.LBL left there by an earlier set goes.
    const Text labels = LabelsPathOf(path);
    if (WriteValueLabels(labels, designLabels) != 0) ReportError(kMsg7WriteFailed, 'K', labels);
    SaveEnvironment();
    saved = true;
    break;
  }
  CloseDesignWindow();
  ShowKeyGuide(0, 1);
}

void NewDesign() {
  if (screenRows != 25) {
    SetLineMode(25);
    ShowBanner(false);
  }
  LoadEnvironment();
  // A separator that can be the second byte of a character (set in an earlier
  // version) is not given to a new set; the settings screen changes it.
  if (SeparatorRefused(Definition.separator)) {
    char mode = 'W';
    AskKey("環境設定の" + SeparatorRefusedText(), mode);
    return;
  }
  ResetDesign();
  ClearRows(2, 23);
  int top = 1, cur = kTitleLine;
  const Text exitKeys = kFunctionKeyText + '\xFF' + kShiftEnterKeyText + kMenuNoSave;
  for (;;) {
    helpPage = kHelp19NewDesign;
    ShowKeyGuide(Definition.itemCount == 0 ? 15 : 0, 1);
    Text options;
    MenuSelect(5, 3, 56, 13, NewDesignMenu(), 1, "[ 新 規 設 計 ]", "", top, cur, exitKeys, options);
    const Text key = options.substr(0, 2);
    const char letter = options.size() > 2 ? options[2] : 0;
    if (key == kEscKeyText) {
      if (ConfirmYes("[新規設計]を中止します Ok(y/n)? (設計完了はメニューの[決定])")) {
        LoadDesign();
        break;
      }
      continue;
    }
    if (key == kFunctionKeyText && letter == 'I') {
      if (Definition.itemCount == 0) StartFromExistingDesign();
      continue;
    }
    bool decide = key == kShiftEnterKeyText || (key == kFunctionKeyText && letter == 'J');
    if (key == kEnterKeyText) {
      switch (cur) {
        case kTitleLine: EditTitle(); break;
        case kBaseNameLine: EditBaseName(); break;
        case kItemNamesLine: EditItemNames(); break;
        case kInputTypeLine: EditInputTypes(); break;
        case kAllowedLine: EditAllowedChars(); break;
        case kSoundLine: EditWarningSound(); break;
        case kJumpLine: EditJumps(); break;
        case kEntryRowsLine: ChooseEntryRows(); break;
        case kTrialLine: TrialInput(); break;
        case kDecideLine: decide = true; break;
        case kLabelsLine: EditValueLabels(); break;
        default: break;
      }
    }
    if (decide) {
      bool saved = false;
      SaveNewDesign(saved);
      if (saved) break;
    }
  }
  ShowKeyGuide(0, 1);
}
