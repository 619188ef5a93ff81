/*
 * Shows a fixed page of Japanese usage text in the text viewer.
 */
#include "app/usage_screen.h"

#include "ui/screen.h"
#include "ui/text_viewer.h"

void UsageScreen() {
  const std::vector<Text> lines = {
      " ",
      " ＴＡＶＲＯ には、ドキュメントファイルを読む機能はありません。",
      " ",
      " そのかわり、ヘルプ機能がついていますので、[HELP]ｷｰ を活用して",
      " ",
      " ください。    ...(こんな『使用説明』ってあるかしら? (^_^;) )",
      " ",
      " [HELP] は End か F11 のキーです。画面ごとの説明が出ます。",
      " 見本のアンケートは 6) 対象選択 で選べます。",
      " ",
      "                       ......[ESC] でメインメニューに戻ります",
  };
  // A 25-row screen gets 10, a 20-row one 7; 11 matches the entries in lines.
  TextViewer(12, screenRows > 20 ? 10 : 7, 65, 11, lines, " 使 用 説 明 ");
}
