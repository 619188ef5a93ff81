#include "tabulate/simple_tabulation.h"

#include <algorithm>

#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/read_turns.h"
#include "core/record_store.h"
#include "tabulate/char_methods.h"
#include "tabulate/numeric_methods.h"
#include "tabulate/result_labels.h"
#include "tabulate/simple_setup.h"
#include "tabulate/tabulation_setup.h"
#include "ui/key_guide.h"
#include "ui/panels.h"
#include "ui/printer_output.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

void RunTabulationMethod(ItemSelection& selection, const MethodSettings& settings) {
  switch (settings.method) {
    case MethodSplit: TabulateSplit(selection); break;
    case MethodRank: TabulateRank(selection); break;
    case MethodRaw: TabulateRaw(selection); break;
    case MethodClass: TabulateClasses(selection, settings); break;
    case MethodMean: TabulateMean(selection, settings); break;
    default: break;
  }
}

namespace {

void RunSimpleTabulation() {
  LoadDesign();
  // LoadDesign has said why when it empties the target.
  if (Environment.targetPath.empty()) return;
  LoadResultLabels();
  PutText(7, 5, "基礎的な単純集計を行います。");
  if (!RecordsToTabulate() || !CheckWorkDrive()) return;
  MethodSettings settings;
  ItemSelection selection;
  if (!ChooseMethod(settings) || !ChooseRange() || !ChooseOutput() || !ChooseItems(selection) || !ConfirmStart())
    return;
  // The records may have gone meanwhile (another program emptied the set); with
  // none the range is 0 to 0 and nothing must be written as if tabulated.
  if (recordCount < 1) {
    ReportError(kMsg10DataEmpty, 'W', "");
    return;
  }
  if (OutputToPrinter() && !PrinterCheck()) {
    PrinterClose();
    return;
  }
  helpPage = kHelp39SimpleTabulation;
  // No other process renumbers the records while they are counted; the range
  // keeps to those there are.
  endId = std::min(endId, BeginRecordScan(kScanTurnRecords));
  RunTabulationMethod(selection, settings);
  EndRecordScan();
  if (OutputToPrinter()) PrinterClose();
}

}  // namespace

void SimpleTabulation() {
  helpPage = kHelp39SimpleTabulation;
  ClearRows(2, screenRows - 2);
  OpenWindow(6, 4, 74, screenRows - 3, " 単 純 集 計 ", "", 1);
  PushPanel(6, 4, 74, screenRows - 3);
  RunSimpleTabulation();
  PopPanel();
}
