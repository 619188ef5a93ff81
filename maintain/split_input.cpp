#include "maintain/split_input.h"

#include "core/environment.h"
#include "core/set_sharing.h"

#include "maintain/verify_job.h"
#include "ui/banner.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

void SplitInput() {
  if (screenRows != 25) {
    SetLineMode(25);
    ShowBanner(false);
  }
  ClearRows(2, screenRows - 2);
  const Text rule(60, '-');
  const MenuItems items = {rule, "1) 手分けして入力するための設定", Text(1, '\0'), "2) 手分けして入力したデータの統合",
                           "3) 照合 (二重入力)", rule};
  int top = 1, cur = 2;
  for (;;) {
    helpPage = kHelp31SplitInput;
    Text options;
    MenuSelect(6, 4, 60, static_cast<int>(items.size()), items, 1, " 分担入力  設定/統合 ", "", top, cur,
               Text(1, kMenuNoSave), options);
    if (options.substr(0, 2) == kEscKeyText) return;
    if (cur == 2) DistributeDisks();
    else if (cur == 4) MergeDisks();
    // The walk edits the target's records as data entry does: a whole-set job of
    // another process does not run under it.
    else if (cur == 5) RunWithSetUse(Environment.targetPath, kSetEntry, VerifyDoubleEntry);
  }
}
