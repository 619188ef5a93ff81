/*
 * Carries out an export plan and hands back a result instead of showing messages. Where the format
 * needs measuring, RunExport first has PassRecords feed the chosen values to ProfileValue, then
 * gives the profiles to the writer of the format. PassRecords is the loop over the range behind
 * both the measuring and WriteLines: it reads, reports progress and stops at the first failure
 * with the reason in the result. EndWorkingFile goes by that reason when it keeps or deletes the
 * working file.
 */
#include "maintain/export_run.h"

#include "core/definition.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/csv_format.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace {

// The lines of the CSV and text layouts, through a working file beside the target.
ExportResult WriteLines(const ExportPlan& plan, const std::vector<ItemProfile>& profiles,
                        const ExportProgress& progress) {
  ExportResult result;
  ByteWriter out;
  if (int err = out.Create(WorkingFileOf(plan))) {
    result.end = kExportWriteFailed;
    result.dosError = err;
    return result;
  }
  std::string bytes;
  if (plan.format == kExportCsvUtf8) {
    std::vector<Text> names;
    for (int i : plan.items) names.push_back(GetChainText(Definition.itemNames[i]));
    bytes = CsvUtf8Head(names);
    out.Write(bytes);
  }
  const int lastItem = plan.items.empty() ? 0 : plan.items.back();
  bool ok = PassRecords(plan, 2, progress, [&](const RecordView& view) {
    bytes.clear();
    for (size_t k = 0; k < plan.items.size(); ++k) {
      // Two kinds of index meet here: profiles goes by the position k in the plan, view.item and
      // textType by the item number i.
      const int i = plan.items[k];
      const std::string_view v = view.item[i];
      // The layouts of the maintenance menu's own exports.
      if (plan.format == kExportCsv) AppendCsvValue(bytes, v, plan.textType[static_cast<size_t>(i)]);
      else if (plan.format == kExportText) AppendTextValue(bytes, v, plan.placeholder);
      else AppendCsvUtf8Value(bytes, v, profiles[k].numeric);
      // With items 2, 5 and 9 a separator follows 2 and 5, and CR LF follows 9. This needs items
      // in ascending order without duplicates.
      if (i == lastItem) bytes += "\r\n";
      else bytes += plan.format == kExportText ? ' ' : ',';
    }
    out.Write(bytes);
    if (out.error) {
      result.end = kExportWriteFailed;
      result.dosError = out.error;
      return false;
    }
    return true;
  }, result);
  EndWorkingFile(out, plan, ok, result);
  return result;
}

}  // namespace

Text WorkingFileOf(const ExportPlan& plan) { return SiblingPath(plan.path, ".$$X"); }

void EndWorkingFile(ByteWriter& out, const ExportPlan& plan, bool written, ExportResult& result) {
  const Text working = WorkingFileOf(plan);
  if (written) {
    if (int err = out.Finish()) {
      result.end = kExportWriteFailed;
      result.dosError = err;
    } else if (int e2 = DosReplaceFile(working, plan.path)) {
      result.end = kExportWriteFailed;
      result.dosError = e2;
    }
  }
  // The test is on result.end, not on written, because finishing or renaming can fail after all
  // records went through. A caller that passes false must have set result.end, or the working file
  // would stay behind.
  if (result.end != kExportComplete) {
    out.Abandon();
    DosDeleteFile(working);
  }
}

// WriteLines reads no profiles for the two formats excluded here, so their records are read once
// instead of twice.
bool MeasuresItems(ExportFormat format) { return format != kExportCsv && format != kExportText; }

bool PassRecords(const ExportPlan& plan, int pass, const ExportProgress& progress,
                 const std::function<bool(const RecordView&)>& row, ExportResult& result) {
  const int lastItem = plan.items.empty() ? 0 : plan.items.back();
  RecordView view;
  int64_t shown = -1000;
  for (int32_t id = plan.first; id <= plan.last; ++id) {
    // A few times a second: nobody reads faster, and a long export spends its
    // time on the records.
    const int64_t now = NowMs();
    if (progress && (now - shown >= 100 || id == plan.first)) {
      shown = now;
      if (!progress(pass, id)) {
        result.end = kExportStopped;
        return false;
      }
    }
    int32_t length;
    int status;
    ReadRecordView(id, view, lastItem, length, status);
    if (status != kReadOk) {
      result.end = kExportReadFailed;
      result.status = status;
      return false;
    }
    // A row that returns false has to put its reason in result itself, as WriteLines does, or the
    // end would still read kExportComplete.
    if (!row(view)) return false;
  }
  // Shows the final id, which the 100 ms limit may have left out. The export can still be stopped
  // here, after the last record has gone to row.
  if (progress && plan.last >= plan.first && !progress(pass, plan.last)) {
    result.end = kExportStopped;
    return false;
  }
  return true;
}

ExportResult RunExport(const ExportPlan& plan, const ExportProgress& progress) {
  ExportResult result;
  std::vector<ItemProfile> profiles(plan.items.size());
  // Counted in 64 bits so that a wide range cannot overflow. Records 1 to 1048575 are accepted; 1
  // to 1048576 is refused before anything is read.
  if (plan.format == kExportXlsx && static_cast<int64_t>(plan.last) - plan.first + 1 > kWorksheetRecords) {
    result.end = kExportTooManyRecords;
    return result;
  }
  if (MeasuresItems(plan.format)) {
    bool ok = PassRecords(plan, 1, progress, [&](const RecordView& view) {
      for (size_t k = 0; k < plan.items.size(); ++k) ProfileValue(profiles[k], view.item[plan.items[k]]);
      return true;
    }, result);
    // RunExport has called no writer yet, so a stop in the measuring pass leaves no working file
    // to remove.
    if (!ok) return result;
  }
  switch (plan.format) {
    case kExportXlsx: return WriteXlsxExport(plan, profiles, progress);
    case kExportSav:
    case kExportDta: return WriteStatExport(plan, profiles, progress);
    default: return WriteLines(plan, profiles, progress);
  }
}
