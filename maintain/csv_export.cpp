#include "maintain/csv_export.h"

#include "core/definition.h"
#include "core/design_file.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "maintain/csv_format.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/export_job.h"
#include "ui/screen.h"

namespace {

// The flags go into every item's rule line, and the file and range into the
// design, so that the next export and import propose them.
void RememberExchange(const ExchangeFlags& flags, const Text& path, int32_t first, int32_t last) {
  bool ok = true;
  for (int i = 1; i <= Definition.itemCount && ok; ++i) {
    Text rule = GetChainText(Definition.itemRules[i]);
    SetRuleCsvFlags(rule, flags[i]);
    SetChainText(Definition.itemRules[i], CutText(rule, 255), ok);
  }
  // A rule line stored only in part must not reach the design file.
  if (!ok) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  Definition.lastCsvExchange = CsvExchangeText(path, first, last);
  bool saved;
  SaveDesign(saved);
}

void RunCsvExport(ExchangeFlags& flags) {
  Text path;
  int32_t first, last;
  ReadLastCsvExchange(path, first, last);
  if (!AskExportPath(" から CSVﾌｧｲﾙ を作成します。", "CSVﾌｧｲﾙ名 = ", 17, path)) return;
  if (!AskExportRange(first, last)) return;
  PutText(5, 13, "項目を指定して下さい..文字型:(\")で囲む 数値型:自動判定 ○:出力する");
  const int lastItem = ChooseExportItems(kExchangeCsvExport, flags);
  if (lastItem == 0) return;
  auto line = [&](const RecordView& record, std::string& bytes) {
    for (int i = 1; i <= lastItem; ++i) {
      if (!(flags[i] & kCsvChosen)) continue;
      AppendCsvValue(bytes, record.item[i], flags[i] & kCsvTextType);
      bytes += i == lastItem ? "\r\n" : ",";
    }
  };
  bool opened;
  bool complete = WriteExportViews(path, first, last, lastItem, line, opened);
  if (!opened) return;
  if (complete) RememberExchange(flags, path, first, last);
  FinishExport();
}

}  // namespace

void ExportCsv(ExchangeFlags& flags) { RunExportJob(flags, RunCsvExport); }
