#include "core/error_report.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/file_ops.h"
#include "core/pointer_check.h"
#include "core/set_sharing.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/menus.h"

Text ErrorMessageText(int number, const Text& insert) {
  switch (number) {
    case 1: return "対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。";
    case 2: return "ドライブ " + insert + " ：未準備or未接続です。";
    case 3: return "ファイル " + insert + " がみつかりません。";
    case 4: return "ドライブ " + insert + " の空き容量が少なすぎます。";
    case 5: return "ファイルコピー失敗。TEMPFILE を残します。";
    case 6: return "同名ファイルが既に存在します。";
    case 7: return "ファイル " + insert + " の書き込みに失敗しました。";
    case 8: return "作業に失敗しました。" + insert;
    case 9: return "データファイルをオープンできません。";
    case 10: return "データファイルが空っぽです。";
    case 11: return "データの読み込みにエラーがありました。" + insert;
    case 12: return "途中で書き込めなくなりました。Disk full ? ";
    case 13: return "メモリが足りません。" + insert;
    case 14: return FileSet.pointerPath + " と " + FileSet.answerPath + " の関係が変です。";
    case 15: return insert + " ドライブの容量が足りないので、DEFﾌｧｲﾙを保存できません。";
    case 16: return insert + " ドライブの容量が足りなくなりました。データを保存できません。";
    case 17: return "結果の記録に失敗しました。";
    case 18: return "結果記録用ファイルを作成できません。";
    case 19: return "一時作業用ファイルを作成できません。" + insert;
    case 20: return "一時作業用ファイルが読み込めません。";
    case 21: return "ファイル拡張子は指定できません。" + insert;
    case 22: return "ディレクトリの指定が誤っています。";
    case 23: return "ドライブ " + insert + " ：書き込み禁止になっています。";
    case 99: return "メモリーサイズの変更に失敗しました。" + insert;
    default: return {};
  }
}

const char kFilesUnchanged[] = "元のファイルはそのままです。";

void ReportError(int number, char mode, const Text& insert) {
  Text message = ErrorMessageText(number, CutText(insert, 255));
  if (message.empty()) return;
  AskKey(message, mode);
}

void ReportErrorNote(int number, char mode, const Text& insert, const Text& note) {
  Text message = ErrorMessageText(number, CutText(insert, 255));
  if (message.empty()) return;
  AskKey(message + "\n" + note, mode);
}

bool CheckDriveWritable(const Text& path) {
  int status = DriveStatus(path);
  if (status < 224) return true;
  ReportError(status > 224 ? 2 : 23, 'W', Text(1, DriveOf(path)));
  return false;
}

bool CheckWorkDrive() {
  // Processes started from one program folder share its work file: one job at a time.
  if (!HoldWorkFile()) {
    ReportError(19, 'W', " 他の端末で使用中");
    return false;
  }
  const Text& path = Environment.tempPath;
  Text drive(1, DriveOf(path));
  int status = DriveStatus(path);
  if (status > 224) {
    ReportError(19, 'W', drive + " ﾄﾞﾗｲﾌﾞ未準備");
    return false;
  }
  if (status == 224) {
    ReportError(19, 'W', drive + " ﾄﾞﾗｲﾌﾞ書き込み禁止");
    return false;
  }
  if (DriveFreeSpace(path) < 16000) {
    ReportError(19, 'W', "空き容量不足");
    return false;
  }
  Text full = FullPath(path);
  Text dir = DirectoryPart(full);
  if (!DirExists(dir)) {
    ReportError(19, 'W', dir + " ﾃﾞｨﾚｸﾄﾘなし");
    return false;
  }
  if (FileExists(full)) return true;
  DosFile f;
  int err = DosCreate(full, f);
  if (err == 0) err = DosClose(f);
  if (err == 0) err = DosDeleteFile(full);
  if (err != 0) {
    ReportError(19, 'W', " ??? ");
    return false;
  }
  return true;
}

const char kPointerRebuildHint[] = "ﾒｲﾝﾒﾆｭｰ[O)オプション]の[1) *.PTR 再構築]を実行してください。";

bool CheckSetPointers() {
  PointerCheckResult r = CheckPointers(FileSet.answerPath, FileSet.pointerPath);
  if (r.damage == kPointersSound) return true;
  if (r.damage == kPointersUnreadable) {
    ReportError(11, 'K', std::to_string(r.dosError));
    return false;
  }
  char mode = 'K';
  AskKey(ErrorMessageText(14, ""), kPointerRebuildHint, mode);
  return false;
}
