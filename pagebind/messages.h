// What pagebind says, in Shift-JIS (the compiler turns these literals into CP932).
// Spaces at the ends are part of the texts.
#pragma once

inline constexpr const char* kMsgBanner = "テキストファイルをヘルプファイルにする。";
inline constexpr const char* kMsgAskTextName = " ﾃｷｽﾄﾌｧｲﾙ名 = ";
inline constexpr const char* kMsgAskHelpName = " ﾍﾙﾌﾟﾌｧｲﾙ名 = ";
inline constexpr const char* kMsgBadName = "  Bad file name";
inline constexpr const char* kMsgNotFoundForRewrap = " File_not_found/Bad_name";
inline constexpr const char* kMsgAskRewrap = " 一行７０文字を越える行があります。自動調整しますか。？ (y/n) ";
inline constexpr const char* kMsgAskWidth = " 一行何文字にしますか？ ";
inline constexpr const char* kMsgRewrapping = " HELPTEMP.$$$ に調整中。ただし、禁則処理はしません。";
inline constexpr const char* kMsgNotFoundForBuild = " File not found/Bad name";
inline constexpr const char* kMsgLineTooLong = "１行は 70ｹﾀまでで改行が必要です。";
inline constexpr const char* kMsgPageTooLong = "１頁の大きさは１００行までです。";
inline constexpr const char* kMsgPageEndHint = "なお、頁の終わりは/Pで始まる行で指定して下さい。";
inline constexpr const char* kMsgNoPageEnd = "頁の終わりに/Pで始まる行が必要です。";
inline constexpr const char* kMsgTextAfterLastPage = "最終行も/Pで始まる必要があります。";
inline constexpr const char* kMsgTooManyPages = "ヘルプファイルの大きさは１００頁までです。";
// Beyond what the original said: every end gets its reason.
inline constexpr const char* kMsgUtf8Source = " UTF-8 のテキストを Shift-JIS に変換して使います。";
// Followed by the line number and the character.
inline constexpr const char* kMsgNoShiftJis = "Shift-JIS にない文字があります。 行 ";
inline constexpr const char* kMsgNotUtf8 = "UTF-8 として読めないバイトがあります。 行 ";
inline constexpr const char* kMsgBadWidth = "一行の文字数は 2～70 で指定して下さい。";
inline constexpr const char* kMsgNotBuilt = "ヘルプファイルは作成しませんでした。";
inline constexpr const char* kMsgTempRemoved = " HELPTEMP.$$$ を削除しました。";
inline constexpr const char* kMsgDone = "正常にヘルプファイルを作成しました。";
inline constexpr const char* kMsgAskDeleteTemp = "一時ファイル HELPTEMP.$$$ を削除しますか。(y/n) ";
// Followed by the error number, the system's text for it and the file's name.
inline constexpr const char* kMsgIoError = "ファイルの入出力でエラーが起きました。 エラー番号 ";
