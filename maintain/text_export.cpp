/*
 * Asks in turn for the path, the record range, the items and a placeholder, and an abandoned
 * question ends the job before WriteExportViews is called. That call gets the lambda which builds
 * a record's line.
 */
#include "maintain/text_export.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "maintain/csv_format.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/export_job.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

void RunTextExport(ExchangeFlags& flags) {
  Text path = ReplaceExtension(Environment.targetPath, ".TXT");
  if (!AskExportPath(" から ﾃｷｽﾄﾌｧｲﾙ を作成します。", "ﾃｷｽﾄﾌｧｲﾙ名 = ", 18, path)) return;
  int32_t first, last;
  if (!AskExportRange(first, last)) return;
  PutText(5, 13, "出力項目を指定して下さい");
  const int lastItem = ChooseExportItems(kExchangeTextExport, flags);
  if (lastItem == 0) return;
  BlankJobRow(13);
  PutText(5, 13, "データの中に ｽﾍﾟｰｽ があれば、削除します。");
  PutText(5, 15, "データがない場合の仮データは ? ");
  Text keys;
  Text placeholder = InputField(36, 15, "*", 8, 0, "", keys);
  if (keys.substr(0, 2) == kEscKeyText) return;
  auto line = [&](const RecordView& record, std::string& bytes) {
    for (int i = 1; i <= lastItem; ++i) {
      if (!(flags[i] & kCsvChosen)) continue;
      AppendTextValue(bytes, record.item[i], placeholder);
      // The line end comes only with item lastItem, so that item must itself be chosen: with 2 and
      // 5 chosen and lastItem 5, the bytes are value 2, a blank, value 5, CR LF.
      bytes += i == lastItem ? "\r\n" : " ";
    }
  };
  bool opened;
  WriteExportViews(path, first, last, lastItem, line, opened);
  if (opened) FinishExport();
}

}  // namespace

void ExportText(ExchangeFlags& flags) { RunExportJob(flags, RunTextExport); }
