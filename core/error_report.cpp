/*
 * Turns message numbers into Japanese text, shows it through AskKey, and runs the checks made
 * before a job touches a drive, the work file or the pointer file. The checks report their own
 * failure and return false, so a caller only has to stop. Text is composed in one place, and an
 * empty result means there is nothing to show. The set's paths come from the shared FileSet and
 * the work file's from Environment, so both must be filled in before the checks that use them.
 */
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

// The insert is placed as given, so callers add their own leading space or punctuation. Message 14
// ignores it and names the two files from FileSet instead.
Text ErrorMessageText(MessageNumber number, const Text& insert) {
  switch (number) {
    case kMsg1NoTarget: return "対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。";
    case kMsg2DriveNotReady: return "ドライブ " + insert + " ：未準備or未接続です。";
    case kMsg3FileNotFound: return "ファイル " + insert + " がみつかりません。";
    case kMsg4DriveTooFull: return "ドライブ " + insert + " の空き容量が少なすぎます。";
    case kMsg5CopyFailed: return "ファイルコピー失敗。TEMPFILE を残します。";
    case kMsg6NameExists: return "同名ファイルが既に存在します。";
    case kMsg7WriteFailed: return "ファイル " + insert + " の書き込みに失敗しました。";
    case kMsg8JobFailed: return "作業に失敗しました。" + insert;
    case kMsg9DataNotOpened: return "データファイルをオープンできません。";
    case kMsg10DataEmpty: return "データファイルが空っぽです。";
    case kMsg11ReadError: return "データの読み込みにエラーがありました。" + insert;
    case kMsg12DiskFull: return "途中で書き込めなくなりました。Disk full ? ";
    case kMsg13NoMemory: return "メモリが足りません。" + insert;
    case kMsg14PointerFile: return FileSet.pointerPath + " と " + FileSet.answerPath + " の関係が変です。";
    case kMsg15NoRoomForDef: return insert + " ドライブの容量が足りないので、DEFﾌｧｲﾙを保存できません。";
    case kMsg16NoRoomForData: return insert + " ドライブの容量が足りなくなりました。データを保存できません。";
    case kMsg17ResultNotWritten: return "結果の記録に失敗しました。";
    case kMsg18ResultFileNotMade: return "結果記録用ファイルを作成できません。";
    case kMsg19WorkFileNotMade: return "一時作業用ファイルを作成できません。" + insert;
    case kMsg20WorkFileUnreadable: return "一時作業用ファイルが読み込めません。";
    case kMsg21NoExtension: return "ファイル拡張子は指定できません。" + insert;
    case kMsg22BadDirectory: return "ディレクトリの指定が誤っています。";
    case kMsg23WriteProtected: return "ドライブ " + insert + " ：書き込み禁止になっています。";
    case kMsg99MemorySize: return "メモリーサイズの変更に失敗しました。" + insert;
    default: return {};
  }
}

const char kFilesUnchanged[] = "元のファイルはそのままです。";

void ReportError(MessageNumber number, char mode, const Text& insert) {
  // At most 255 bytes of the insert are used; the fixed wording around it is not counted.
  Text message = ErrorMessageText(number, CutText(insert, 255));
  if (message.empty()) return;
  AskKey(message, mode);
}

void ReportErrorNote(MessageNumber number, char mode, const Text& insert, const Text& note) {
  Text message = ErrorMessageText(number, CutText(insert, 255));
  if (message.empty()) return;
  AskKey(message + "\n" + note, mode);
}

// Relies on the order of the status codes: below 224 the drive is usable, exactly 224 is
// write-protected, and above it, such as 254, is not ready.
bool CheckDriveWritable(const Text& path) {
  int status = DriveStatus(path);
  if (status < kDrive224WriteProtected) return true;
  ReportError(status > kDrive224WriteProtected ? kMsg2DriveNotReady : kMsg23WriteProtected, 'W',
              Text(1, DriveOf(path)));
  return false;
}

// Cheap checks come first, and the trial creation runs only when they have passed. Each failure
// shows message 19 with its own reason.
bool CheckWorkDrive() {
  // Processes started from one program folder share its work file: one job at a time.
  if (!HoldWorkFile()) {
    ReportError(kMsg19WorkFileNotMade, 'W', " 他の端末で使用中");
    return false;
  }
  const Text& path = Environment.tempPath;
  Text drive(1, DriveOf(path));
  int status = DriveStatus(path);
  if (status > kDrive224WriteProtected) {
    ReportError(kMsg19WorkFileNotMade, 'W', drive + " ﾄﾞﾗｲﾌﾞ未準備");
    return false;
  }
  if (status == kDrive224WriteProtected) {
    ReportError(kMsg19WorkFileNotMade, 'W', drive + " ﾄﾞﾗｲﾌﾞ書き込み禁止");
    return false;
  }
  // 15999 free bytes are refused, 16000 are enough.
  if (DriveFreeSpace(path) < 16000) {
    ReportError(kMsg19WorkFileNotMade, 'W', "空き容量不足");
    return false;
  }
  Text full = FullPath(path);
  Text dir = DirectoryPart(full);
  if (!DirExists(dir)) {
    ReportError(kMsg19WorkFileNotMade, 'W', dir + " ﾃﾞｨﾚｸﾄﾘなし");
    return false;
  }
  // A work file already there is accepted without the trial below, so its contents are left alone.
  if (FileExists(full)) return true;
  DosFile f;
  int err = DosCreate(full, f);
  // Each step runs only if the one before returned 0, so err keeps the first failure. On success
  // the trial file is gone again.
  if (err == 0) err = DosClose(f);
  if (err == 0) err = DosDeleteFile(full);
  if (err != 0) {
    ReportError(kMsg19WorkFileNotMade, 'W', " ??? ");
    return false;
  }
  return true;
}

const char kPointerRebuildHint[] = "ﾒｲﾝﾒﾆｭｰ[O)オプション]の[1) *.PTR 再構築]を実行してください。";

bool CheckSetPointers() {
  PointerCheckResult r = CheckPointers(FileSet.answerPath, FileSet.pointerPath);
  if (r.damage == kPointersSound) return true;
  // An unreadable file says nothing about the pointers, so the DOS error number is shown and no
  // rebuild is suggested.
  if (r.damage == kPointersUnreadable) {
    ReportError(kMsg11ReadError, 'K', std::to_string(r.dosError));
    return false;
  }
  char mode = 'K';
  AskKey(ErrorMessageText(kMsg14PointerFile, ""), kPointerRebuildHint, mode);
  return false;
}
