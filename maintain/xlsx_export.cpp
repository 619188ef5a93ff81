// The Excel workbook of the export for other software: a sheet of the data, a
// header row of item names that stays in view, columns as wide as their values;
// and a sheet of the value labels when the design has any.
#include <algorithm>

#include "core/definition.h"
#include "core/workbook_file.h"
#include "maintain/export_run.h"

namespace {

// More cells than this stream out in ZIP64 (a sheet's XML may pass 4 GiB).
constexpr int64_t kHugeCells = 20000000;

bool WriteLabelsSheet(WorkbookFile& w, const ExportPlan& plan) {
  if (!plan.labels) return true;
  bool any = false;
  for (int i : plan.items) any = any || !plan.labels->item[static_cast<size_t>(i)].empty();
  if (!any) return true;
  lxw_worksheet* sheet = AddSheet(w, Utf8Of("ラベル"));
  if (!sheet) return false;
  const char* heads[] = {"変数", "項目名", "コード", "ラベル"};
  for (int c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), Utf8Of(heads[c]).c_str(), w.bold);
  worksheet_freeze_panes(sheet, 1, 0);
  size_t nameColumns = 8, codeColumns = 6, labelColumns = 8;
  for (int i : plan.items) {
    nameColumns = std::max(nameColumns, GetChainText(Definition.itemNames[i]).size());
    for (const ValueLabel& l : plan.labels->item[static_cast<size_t>(i)]) {
      codeColumns = std::max(codeColumns, l.code.size());
      labelColumns = std::max(labelColumns, l.label.size());
    }
  }
  worksheet_set_column(sheet, 0, 0, 8, nullptr);
  worksheet_set_column(sheet, 1, 1, ColumnWidthFor(nameColumns), nullptr);
  worksheet_set_column(sheet, 2, 2, ColumnWidthFor(codeColumns), nullptr);
  worksheet_set_column(sheet, 3, 3, ColumnWidthFor(labelColumns), nullptr);
  lxw_row_t row = 1;
  for (int i : plan.items) {
    const std::string variable = "Q" + std::to_string(i);
    const std::string name = Utf8Of(GetChainText(Definition.itemNames[i]));
    for (const ValueLabel& l : plan.labels->item[static_cast<size_t>(i)]) {
      worksheet_write_string(sheet, row, 0, variable.c_str(), nullptr);
      worksheet_write_string(sheet, row, 1, name.c_str(), nullptr);
      // A code that is a number stands as one, as the data sheet has it.
      if (IsExchangeNumber(l.code)) worksheet_write_number(sheet, row, 2, ExchangeNumber(l.code), nullptr);
      else worksheet_write_string(sheet, row, 2, Utf8Of(l.code).c_str(), nullptr);
      worksheet_write_string(sheet, row, 3, Utf8Of(l.label).c_str(), nullptr);
      ++row;
    }
  }
  return true;
}

}  // namespace

ExportResult WriteXlsxExport(const ExportPlan& plan, const std::vector<ItemProfile>& profiles,
                             const ExportProgress& progress) {
  ExportResult result;
  const int64_t cells = (static_cast<int64_t>(plan.last) - plan.first + 2) * static_cast<int64_t>(plan.items.size());
  WorkbookFile w;
  if (int err = OpenWorkbook(plan.path, ".$$X", true, cells > kHugeCells, w)) {
    result.end = err < 0 ? kExportLibraryFailed : kExportWriteFailed;
    result.dosError = err;
    result.detail = "the workbook cannot be begun";
    return result;
  }
  lxw_worksheet* data = AddSheet(w, Utf8Of("データ"));
  for (size_t k = 0; k < plan.items.size(); ++k) {
    const Text name = GetChainText(Definition.itemNames[plan.items[k]]);
    const lxw_col_t col = static_cast<lxw_col_t>(k);
    worksheet_set_column(data, col, col, ColumnWidthFor(std::max(profiles[k].columns, name.size())), nullptr);
  }
  // With the rows streamed, the widths and the frozen row come before the first row.
  worksheet_freeze_panes(data, 1, 0);
  for (size_t k = 0; k < plan.items.size(); ++k)
    worksheet_write_string(data, 0, static_cast<lxw_col_t>(k),
                           Utf8Of(GetChainText(Definition.itemNames[plan.items[k]])).c_str(), w.bold);
  lxw_row_t row = 0;
  bool ok = PassRecords(plan, 2, progress, [&](const RecordView& view) {
    ++row;
    for (size_t k = 0; k < plan.items.size(); ++k) {
      const std::string_view v = view.item[plan.items[k]];
      if (v.empty()) continue;
      const lxw_col_t col = static_cast<lxw_col_t>(k);
      lxw_error e = profiles[k].numeric ? worksheet_write_number(data, row, col, ExchangeNumber(v), nullptr)
                                        : worksheet_write_string(data, row, col, Utf8Of(v).c_str(), nullptr);
      if (e != LXW_NO_ERROR) {
        result.end = kExportLibraryFailed;
        result.detail = lxw_strerror(e);
        return false;
      }
    }
    return true;
  }, result);
  if (ok && !WriteLabelsSheet(w, plan)) {
    ok = false;
    result.end = kExportLibraryFailed;
    result.detail = "the labels sheet cannot be added";
  }
  if (!ok) {
    AbandonWorkbook(w);
    return result;
  }
  if (int err = CloseWorkbook(w, result.detail)) {
    result.end = err < 0 ? kExportLibraryFailed : kExportWriteFailed;
    result.dosError = err;
  }
  return result;
}
