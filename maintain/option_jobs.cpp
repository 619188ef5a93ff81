/*
 * Shows the option jobs in a menu loop, runs the job of the chosen line and comes back to the menu
 * with the work file released, until ESC ends it.
 */
#include "maintain/option_jobs.h"

#include "core/set_sharing.h"
#include "maintain/repair_jobs.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

enum OptionLine { kRebuild = 2, kEndMarks = 4, kBlanks = 6, kCsv = 8, kNotes = 10 };

MenuItems OptionItems() {
  const Text rule(58, '-');
  const Text gap(1, '\0');  // an empty line that cannot be chosen
  return {rule,
          "1) ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) → ﾎﾟｲﾝﾀｰﾌｧｲﾙ(*.PTR) 再構築",
          gap,
          "2) ﾃﾞｰﾀﾌｧｲﾙ(*.ANS)内、テキスト終了記号(^Z)削除",
          gap,
          "3) ﾃﾞｰﾀﾌｧｲﾙ(*.ANS)内、空白/タブ記号削除",
          gap,
          "4) ﾃﾞｰﾀｺﾝﾊﾞｰﾄ ＣＳＶ形式 → ＡＮＳ形式",
          gap,
          "5) 他のソフトウェアとのデータ互換に関する注意",
          rule};
}

}  // namespace

void OptionJobs() {
  ClearRows(2, screenRows - 2);
  const MenuItems items = OptionItems();
  // The cursor starts on 1) and stays on the job run last.
  int top = 1, cur = kRebuild;
  for (;;) {
    helpPage = kHelp46Options;
    Text options;
    MenuSelect(6, 4, 60, 11, items, 1, " オプションジョブ ", "", top, cur, Text(1, kMenuNoSave), options);
    if (options.substr(0, 2) == kEscKeyText) return;
    switch (cur) {
      case kRebuild: RebuildPointerFile(); break;
      case kEndMarks: RemoveEndMarks(); break;
      case kBlanks: RemoveBlanks(); break;
      case kCsv: ConvertCsvToAnswers(); break;
      case kNotes: ShowExchangeNotes(); break;
      default: break;
    }
    ReleaseWorkFile();
  }
}
