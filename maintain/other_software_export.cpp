/*
 * Leads the user from the choice of a format to the finished file, with the writing itself done by
 * RunExport. Format, path, range and items are asked in that order, and each question can end the
 * job before the record store is opened. The answers go into an ExportPlan, and the result is
 * turned into a message once the store is closed again.
 */
#include "maintain/other_software_export.h"

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "core/value_labels.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/export_job.h"
#include "maintain/export_run.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

struct FormatChoice {
  ExportFormat format;
  const char* extension;
  const char* shown;
};
// The order has to match the numbers in the list of ChooseFormat, since choice - 1 is the index:
// choice 3 gives .SAV.
constexpr FormatChoice kFormats[] = {
    {kExportCsvUtf8, ".CSV", "CSV (UTF-8)"},
    {kExportXlsx, ".XLSX", "Excel (.xlsx)"},
    {kExportSav, ".SAV", "SPSS (.sav)"},
    {kExportDta, ".DTA", "Stata (.dta)"},
};

// Row 8: the format. False on ESC.
bool ChooseFormat(int& choice) {
  PutText(5, 8, "出力形式   ");
  Text key;
  ListSelect(16, 8, "1)CSV(UTF-8) 2)Excel(.xlsx) 3)SPSS(.sav) 4)Stata(.dta)", choice, "", key);
  if (key.compare(0, 2, kEscKeyText) == 0) return false;
  // The blanks wipe out the list: its text is 54 columns wide, and even the shortest name, 11
  // columns, makes 55 with the 44 blanks.
  PutText(16, 8, Text(kFormats[choice - 1].shown) + Text(60 - 16, ' '));
  return true;
}

void ReportExportEnd(const ExportResult& r, const Text& path) {
  switch (r.end) {
    case kExportComplete:
    case kExportStopped: break;
    case kExportReadFailed: ReportReadStatus(r.status); break;
    case kExportWriteFailed:
      if (r.dosError == 101 || r.dosError == 150) ReportError(kMsg12DiskFull, 'K', "");
      else ReportError(kMsg7WriteFailed, 'K', path);
      break;
    case kExportTooManyRecords:
      AskKey("Excel のワークシートは " + std::to_string(kWorksheetRecords) + " 件までです。範囲を分けてください。");
      break;
    case kExportLibraryFailed: ReportError(kMsg8JobFailed, 'K', Text(r.detail)); break;
  }
}

void RunExportForOtherSoftware(ExchangeFlags& flags) {
  PutText(5, 7, Environment.targetPath + " から 他のソフト用のﾌｧｲﾙ を作成します。");
  int choice = 1;
  if (!ChooseFormat(choice)) return;
  const FormatChoice& format = kFormats[choice - 1];
  // The proposed path takes its extension from the format, which is why the format is asked first.
  Text path = ReplaceExtension(Environment.targetPath, format.extension);
  if (!AskExportPath(" から 他のソフト用のﾌｧｲﾙ を作成します。", "出力ﾌｧｲﾙ名 = ", 18, path)) return;
  int32_t first, last;
  if (!AskExportRange(first, last)) return;
  PutText(5, 13, "出力項目を指定して下さい");
  if (ChooseExportItems(kExchangeOtherExport, flags) == 0) return;

  // textType and placeholder keep their defaults: WriteLines uses them only for kExportCsv and
  // kExportText, which kFormats does not offer.
  ExportPlan plan;
  plan.format = format.format;
  plan.path = path;
  plan.first = first;
  plan.last = last;
  plan.title = Definition.title;
  // Counting upwards gives the ascending order by which the export finds its last item.
  for (int i = 1; i <= Definition.itemCount; ++i)
    if (flags[i] & kCsvChosen) plan.items.push_back(i);
  // The value labels go with the data where the set has them.
  ValueLabels labels;
  int skipped = 0;
  // plan holds only a pointer, so labels must live until RunExport returns. When the labels are
  // not read the pointer stays null and the export goes on.
  if (ReadValueLabels(LabelsPathOf(Environment.targetPath), labels, skipped) == kLabelsRead) plan.labels = &labels;

  bool opened;
  OpenRecordStore(opened);
  if (!opened) {
    ReportError(kMsg9DataNotOpened, 'K', "");
    return;
  }
  ShowWorking();
  // The measuring pass shows its RecordIds after "1:", the writing after "2:".
  ExportResult r = RunExport(plan, [](int pass, int32_t id) {
    ShowWorkingId(id);
    PutText(41, 12, pass == 1 ? "1:" : "2:");
    // A waiting ESC gives false, which PassRecords turns into kExportStopped.
    return !EscPending();
  });
  EndWorking(r.end == kExportComplete ? 1 : 0);
  CloseRecordStore();
  ReportExportEnd(r, path);
}

}  // namespace

void ExportForOtherSoftware(ExchangeFlags& flags) { RunExportJob(flags, RunExportForOtherSoftware); }
