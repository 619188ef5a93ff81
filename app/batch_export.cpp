// tavro export FORMAT NAME.DSN OUTFILE [--items LIST] [--range FIRST-LAST]
//                                      [--placeholder TEXT]
// The exports of the maintenance menu (csv, text) and of its entry for other
// software (csv-utf8, xlsx, sav, dta) without the screens.
#include "app/batch_commands.h"

#include "app/batch_support.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "core/value_labels.h"
#include "maintain/export_run.h"
#include "platform/dos_paths.h"
#include "platform/sjis.h"

namespace {

struct FormatWord {
  const char* word;
  ExportFormat format;
};
// The word must match exactly, so "CSV" is refused. A new row also needs its word in the error
// message of RunExportCommand, which spells the list out.
constexpr FormatWord kFormatWords[] = {{"csv", kExportCsv},   {"csv-utf8", kExportCsvUtf8}, {"text", kExportText},
                                       {"xlsx", kExportXlsx}, {"sav", kExportSav},          {"dta", kExportDta}};

// Each ending reads its own field of the result: status for a record, dosError for writing, detail
// for the library. Other endings give an empty text, so it is meant for an export that did not
// complete.
std::string EndMessage(const ExportResult& r, const Text& path) {
  switch (r.end) {
    case kExportReadFailed:
      return Say(u8"a record cannot be read (status ", u8"レコードを読めません (状態 ") + std::to_string(r.status) +
             Say(u8"); rebuild the pointer file (main menu O, job 1)", u8")。メインメニュー O の 1) で PTR を再構築してください");
    case kExportWriteFailed:
      return Say(u8"cannot write ", u8"書き込めません: ") + ShownPath(path) + " (DOS " + std::to_string(r.dosError) + ")";
    case kExportTooManyRecords:
      return Say(u8"a worksheet holds at most ", u8"ワークシートに入るのは ") + std::to_string(kWorksheetRecords) +
             Say(u8" records; export the range in parts", u8" 件までです。範囲を分けてください");
    case kExportLibraryFailed: return Say(u8"the file cannot be made: ", u8"ファイルを作れません: ") + r.detail;
    default: return {};
  }
}

}  // namespace

// Checks run from cheap to costly: the words before the program starts, then the design, the
// output path, the items and the range. The record store is opened last, so none of the earlier
// returns has to close it.
int RunExportCommand(const std::vector<std::string>& args) {
  BatchWords words;
  std::string error;
  if (!ReadBatchWords(args, {{"items", true}, {"range", true}, {"placeholder", true}}, words, error))
    return BatchFail(error);
  if (words.positional.size() != 3)
    return BatchFail(Say(u8"usage: tavro export FORMAT NAME.DSN OUTFILE [--items LIST] [--range FIRST-LAST]",
                         u8"使い方: tavro export 形式 NAME.DSN 出力ファイル [--items 項目] [--range 開始-終了]"));
  const FormatWord* format = nullptr;
  for (const FormatWord& f : kFormatWords)
    if (words.positional[0] == f.word) format = &f;
  if (!format)
    return BatchFail(Say(u8"the format is one of csv, csv-utf8, text, xlsx, sav, dta, not ",
                         u8"形式は csv, csv-utf8, text, xlsx, sav, dta のどれかです。誤り: ") + words.positional[0]);
  if (words.Has("placeholder") && format->format != kExportText)
    return BatchFail(Say(u8"--placeholder belongs to the text format", u8"--placeholder は text 形式のものです"));

  StartBatch();
  // LoadBatchDesign has already printed the reason, so only the status is returned.
  if (!LoadBatchDesign(words.positional[1])) return kBatchError;
  ExportPlan plan;
  plan.format = format->format;
  plan.path = BatchPath(words.positional[2]);
  plan.title = Definition.title;
  // Refuses a path without a DOS form, a path that is itself a folder, and one whose folder does
  // not exist.
  if (plan.path.empty() || DirExists(plan.path) || !DirExists(DirectoryPart(plan.path)))
    return BatchFail(Say(u8"no folder for ", u8"出力先のフォルダがありません: ") + words.positional[2]);
  if (NamesTargetFile(plan.path))
    return BatchFail(Say(u8"the output would overwrite the survey's own file ", u8"調査のファイルそのものには出力できません: ") +
                     words.positional[2]);
  if (!ReadItemList(words.Has("items") ? words.Get("items") : "all", Definition.itemCount, plan.items, error))
    return BatchFail(error);
  // Has to precede the range: the default of 1 to recordCount needs at least one record.
  if (recordCount < 1) return BatchFail(Say(u8"the survey has no records", u8"データがありません"));
  plan.first = 1;
  plan.last = recordCount;
  if (words.Has("range") && !ReadRange(words.Get("range"), plan.first, plan.last, error)) return BatchFail(error);
  // ReadRange checks only that both sides are numbers, so order and limits are tested here. With
  // 500 records "400-600" and "20-10" are both refused; nothing is cut to fit.
  if (plan.first < 1 || plan.first > plan.last || plan.last > recordCount)
    return BatchFail(Say(u8"the range lies within 1-", u8"範囲は 1-") + std::to_string(recordCount) +
                     Say(u8", its first RecordId not after its last", u8" の中で、開始ID ≦ 終了ID です"));
  // The CSV export quotes the items its last run set to text type, as the screen
  // proposes them.
  plan.textType.assign(static_cast<size_t>(Definition.itemCount) + 1, false);
  // Indexed by item number, which is why the vector has one entry more than there are items and
  // entry 0 stays false.
  for (int i = 1; i <= Definition.itemCount; ++i)
    plan.textType[static_cast<size_t>(i)] = (RuleCsvFlags(GetChainText(Definition.itemRules[i])) & kCsvTextType) != 0;
  // Converted before the cut, so that the limit of 8 applies to the Shift-JIS text and not to the
  // longer UTF-8 form.
  if (words.Has("placeholder")) plan.placeholder = CutText(sjis::FromUtf8(words.Get("placeholder")), 8);
  // plan.labels points at this local, which must therefore live until RunExport has returned. If
  // no labels are read, the pointer is left as ExportPlan set it.
  ValueLabels labels;
  int skipped = 0;
  if (ReadValueLabels(LabelsPathOf(Environment.targetPath), labels, skipped) == kLabelsRead) plan.labels = &labels;

  bool opened;
  OpenRecordStore(opened);
  if (!opened) return BatchFail(Say(u8"cannot open the answer files", u8"データファイルをオープンできません"));
  BatchProgress progress;
  const std::string total = std::to_string(plan.last);
  // Formats that are measured first show the pass as well: "exporting 1/2 250 / 1000" instead of
  // "exporting 250 / 1000".
  const bool measures = MeasuresItems(plan.format);
  ExportResult r = RunExport(plan, [&](int pass, int32_t id) {
    progress.Show(Say(u8"exporting ", u8"出力中 ") + (measures ? std::to_string(pass) + "/2 " : std::string()) +
                  std::to_string(id) + " / " + total);
    return true;
  });
  // The progress line is cleared and the store closed before the outcome is examined, so a failed
  // export passes here too and its message starts on an empty line.
  progress.End();
  CloseRecordStore();
  if (r.end != kExportComplete) return BatchFail(EndMessage(r, plan.path));
  // Only after a complete export, because the typed spelling is given to a file that must exist by
  // then.
  KeepTypedName(words.positional[2], plan.path);
  // A job can put out a message and still report completion; one message is enough to make the
  // status 2.
  return BatchMessages() == 0 ? kBatchOk : kBatchError;
}
