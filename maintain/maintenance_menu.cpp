/*
 * Shows the data maintenance menu in a loop and runs the chosen job until ESC leaves it. The line
 * under the cursor decides the job, which runs inside RunWithSetUse with the kind of use it makes
 * of the file set. Afterwards the work file is released and the menu comes back.
 */
#include "maintain/maintenance_menu.h"

#include "core/environment.h"
#include "core/set_sharing.h"
#include "maintain/backup.h"
#include "maintain/clean_up.h"
#include "maintain/csv_export.h"
#include "maintain/csv_import.h"
#include "maintain/exchange_items.h"
#include "maintain/other_software_export.h"
#include "maintain/text_export.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

enum MenuLine { kBackup = 2, kRestore = 3, kCleanUp = 4, kCsvExport = 6, kCsvImport = 7, kTextExport = 8,
                kOtherExport = 9 };

MenuItems MaintenanceItems() {
  const Text rule(48, '-');
  return {rule,
          "1) データファイルのバックアップ (現ﾌｧｲﾙ対象)",
          "2) ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ→データファイル (現ﾌｧｲﾙ対象)",
          "3) データの整理   \"ごみ\"の掃除  (現ﾌｧｲﾙ対象)",
          rule,
          "4) データの部分出力   ( ＣＳＶファイル へ  )",
          "5)    〃   取り込み   ( ＣＳＶファイルから )",
          "6) データの部分出力   ( ｽﾍﾟｰｽ区切り形式    )",
          "7) 他のソフト用に出力",
          rule};
}

}  // namespace

void MaintenanceMenu() {
  ClearRows(2, screenRows - 2);
  const MenuItems items = MaintenanceItems();
  // Lives outside the loop, so each exchange job gets the flags as the one before it left them.
  ExchangeFlags flags{};
  // The cursor starts on 1) and stays on the line chosen last while the menu runs.
  int top = 1, cur = kBackup;
  for (;;) {
    helpPage = kHelp13Maintenance;
    Text options;
    MenuSelect(6, 4, 50, 10, items, 1, " データファイル保守/管理 ", "", top, cur, Text(1, kMenuNoSave), options);
    if (options.substr(0, 2) == kEscKeyText) return;
    if (cur >= kCsvExport) ClearRows(14, 4);
    // Each job holds the set as it uses it while it runs (set_sharing.h).
    const Text& set = Environment.targetPath;
    switch (cur) {
      case kBackup: RunWithSetUse(set, kSetReading, BackupFileSet); break;
      case kRestore: RunWithSetUse(set, kSetWholeSet, RestoreFileSet); break;
      case kCleanUp: RunWithSetUse(set, kSetWholeSet, CleanUpAnswerFile); break;
      case kCsvExport: RunWithSetUse(set, kSetReading, [&] { ExportCsv(flags); }); break;
      case kCsvImport: RunWithSetUse(set, kSetWholeSet, [&] { ImportCsv(flags); }); break;
      case kTextExport: RunWithSetUse(set, kSetReading, [&] { ExportText(flags); }); break;
      case kOtherExport: RunWithSetUse(set, kSetReading, [&] { ExportForOtherSoftware(flags); }); break;
      default: break;
    }
    ReleaseWorkFile();
  }
}
