// The numbered messages of the program. Each name keeps its number, the one the
// message table (core/error_report.cpp) and the help pages on messages go by, so
// a call says both which message it shows and what it says.
#pragma once

enum MessageNumber : int {
  kMsg1NoTarget = 1,              // 対象が設定されていません。…
  kMsg2DriveNotReady = 2,         // ドライブ X ：未準備or未接続です。
  kMsg3FileNotFound = 3,          // ファイル X がみつかりません。
  kMsg4DriveTooFull = 4,          // ドライブ X の空き容量が少なすぎます。
  kMsg5CopyFailed = 5,            // ファイルコピー失敗。TEMPFILE を残します。
  kMsg6NameExists = 6,            // 同名ファイルが既に存在します。
  kMsg7WriteFailed = 7,           // ファイル X の書き込みに失敗しました。
  kMsg8JobFailed = 8,             // 作業に失敗しました。X
  kMsg9DataNotOpened = 9,         // データファイルをオープンできません。
  kMsg10DataEmpty = 10,           // データファイルが空っぽです。
  kMsg11ReadError = 11,           // データの読み込みにエラーがありました。X
  kMsg12DiskFull = 12,            // 途中で書き込めなくなりました。Disk full ?
  kMsg13NoMemory = 13,            // メモリが足りません。X
  kMsg14PointerFile = 14,         // NAME.PTR と NAME.ANS の関係が変です。
  kMsg15NoRoomForDef = 15,        // X ドライブの容量が足りないので、DEFﾌｧｲﾙを保存できません。
  kMsg16NoRoomForData = 16,       // X ドライブの容量が足りなくなりました。データを保存できません。
  kMsg17ResultNotWritten = 17,    // 結果の記録に失敗しました。
  kMsg18ResultFileNotMade = 18,   // 結果記録用ファイルを作成できません。
  kMsg19WorkFileNotMade = 19,     // 一時作業用ファイルを作成できません。X
  kMsg20WorkFileUnreadable = 20,  // 一時作業用ファイルが読み込めません。
  kMsg21NoExtension = 21,         // ファイル拡張子は指定できません。X
  kMsg22BadDirectory = 22,        // ディレクトリの指定が誤っています。
  kMsg23WriteProtected = 23,      // ドライブ X ：書き込み禁止になっています。
  kMsg99MemorySize = 99,          // メモリーサイズの変更に失敗しました。X
};
