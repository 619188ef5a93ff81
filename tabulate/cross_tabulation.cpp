#include "tabulate/cross_tabulation.h"

#include <algorithm>

#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/read_turns.h"
#include "core/record_store.h"
#include "platform/dos_files.h"
#include "tabulate/cross_engine.h"
#include "tabulate/cross_setup.h"
#include "tabulate/tabulation_setup.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/printer_output.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// The start window: range, output, the confirmation for the target, the run.
void StartCrossTabulation(const ScriptStamp& stamp) {
  OpenWindow(6, 8, 75, 15, " クロス集計開始 ", "", 2);
  PushPanel(6, 8, 75, 15);
  if (!ChooseRange() || !ChooseOutput()) return;   // the script stays until the next run
  const Text drive = resultPath.substr(0, 1);
  int cursor = 42;
  if (outputTarget == 1) {
    PutText(7, 13, "プリンターを準備して、Hit Any Key ");
  } else if (outputTarget == 2 || outputTarget == 3) {
    PutText(7, 13, drive + " ドライブを準備して、Hit Any Key ");
  } else {
    PutText(7, 13, "プリンターと " + drive + " ドライブを準備して、Hit Any Key ");
    cursor = 54;
  }
  GotoXY(cursor, 13);
  SetCursorShape(1);
  uint8_t key = WaitKey();
  SetCursorShape(0);
  if (key == 27) return;
  PutText(7, 13, RepeatChar(67, ' '));
  // The records may have gone meanwhile (another program emptied the set); with
  // none the range is 0 to 0 and nothing must be written as if tabulated.
  if (recordCount < 1) {
    ReportError(kMsg10DataEmpty, 'W', "");
    DosDeleteFile(Environment.tempPath);
    return;
  }
  if (OutputToPrinter() && !PrinterCheck()) {
    PrinterClose();
    return;
  }
  PutText(7, 14, "中止する時は [ESC] を押した後しばらく待ってください");
  // No other process renumbers the records while they are counted; the range
  // keeps to those there are.
  endId = std::min(endId, BeginRecordScan(kScanTurnRecords));
  CrossEngine(stamp);
  EndRecordScan();
  if (OutputToPrinter()) PrinterClose();
}

}  // namespace

void CrossTabulation() {
  helpPage = kHelp40CrossTabulation;
  ClearRows(2, screenRows - 2);
  ShowKeyGuide(12, 1);
  OpenWindow(3, 4, 78, screenRows - 11, " ク ロ ス 集 計 ", "", 1);
  OpenWindow(3, screenRows - 10, 78, screenRows - 3, "",
             " 項目を指定してください \x01[f･5]次のセット [f･10]開始 [R.UP/DOWN]項目名ｽｸﾛｰﾙ ", 1);
  PushPanel(3, 4, 78, screenRows - 3);
  LoadDesign();
  ScriptStamp stamp;
  // LoadDesign has said why when it empties the target.
  if (!Environment.targetPath.empty() && RecordsToTabulate() && CheckWorkDrive() && CrossSetup(stamp)) {
    PopPanel();
    StartCrossTabulation(stamp);
  }
  PopPanel();
  ShowKeyGuide(0, 1);
}
