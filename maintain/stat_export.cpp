// The SPSS (.sav) and Stata (.dta) files of the export for other software, through
// ReadStat: one variable per item named Q1, Q2 ..., the item's name as its
// label, numbers as numbers and the rest as strings of the width the longest
// value takes in UTF-8; an empty answer is missing; the value labels of NAME.LBL
// (Stata holds them on whole numbers only, so there on integer items alone).
#include <readstat.h>

#include <algorithm>
#include <cmath>

#include "core/definition.h"
#include "maintain/buffered_files.h"
#include "maintain/csv_format.h"
#include "maintain/export_run.h"

namespace {

ssize_t WriteBytes(const void* data, size_t len, void* ctx) {
  ByteWriter& out = *static_cast<ByteWriter*>(ctx);
  out.Write(static_cast<const char*>(data), len);
  return out.error ? -1 : static_cast<ssize_t>(len);
}

// A UTF-8 text cut to at most `bytes` bytes, never inside a character.
std::string CutUtf8(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// The first `count` characters of a UTF-8 text (Stata counts characters).
std::string FirstCharacters(const std::string& s, size_t count) {
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == count) break;
  return s.substr(0, i);
}

// A label as the format holds it.
std::string LabelFor(const ExportPlan& plan, const Text& text, size_t limit) {
  const std::string utf8 = Utf8Of(text);
  return plan.format == kExportDta ? FirstCharacters(utf8, limit) : CutUtf8(utf8, limit);
}

// What each format holds. SPSS: a file label of 64 bytes, variable labels of
// 255, value labels of 120. Stata 118 (UTF-8): 80 characters for the file and
// the variables, value labels long enough for any of ours.
struct Limits {
  size_t fileLabel, variableLabel, valueLabel;
};

bool Stata(const ExportPlan& plan) { return plan.format == kExportDta; }

// Which type a variable takes: Stata keeps whole numbers as long (and only there
// value labels), everything else as double; strings as strings.
readstat_type_t TypeOf(const ExportPlan& plan, const ItemProfile& p) {
  if (!p.numeric) return READSTAT_TYPE_STRING;
  return Stata(plan) && p.integral ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE;
}

// The value labels of an item, as the variable's type can take them; null when
// the item has none that fit.
readstat_label_set_t* LabelSetOf(readstat_writer_t* writer, const ExportPlan& plan, int item, readstat_type_t type,
                                 const Limits& limits) {
  if (!plan.labels) return nullptr;
  const std::vector<ValueLabel>& labels = plan.labels->item[static_cast<size_t>(item)];
  if (labels.empty()) return nullptr;
  if (Stata(plan) && type != READSTAT_TYPE_INT32) return nullptr;
  readstat_label_set_t* set = nullptr;
  const std::string name = "Q" + std::to_string(item);
  for (const ValueLabel& l : labels) {
    const std::string text = LabelFor(plan, l.label, limits.valueLabel);
    if (type == READSTAT_TYPE_STRING) {
      if (!set) set = readstat_add_label_set(writer, type, name.c_str());
      readstat_label_string_value(set, Utf8Of(l.code).c_str(), text.c_str());
      continue;
    }
    // A code that is no number cannot name a value of a numeric variable.
    if (!IsCsvNumber(l.code)) continue;
    const double x = ExchangeNumber(Trim(l.code, false));
    if (type == READSTAT_TYPE_INT32) {
      if (x != std::floor(x) || std::fabs(x) > 2147483620.0) continue;
      if (!set) set = readstat_add_label_set(writer, type, name.c_str());
      readstat_label_int32_value(set, static_cast<int32_t>(x), text.c_str());
    } else {
      if (!set) set = readstat_add_label_set(writer, type, name.c_str());
      readstat_label_double_value(set, x, text.c_str());
    }
  }
  return set;
}

void Failed(ExportResult& result, readstat_error_t err) {
  result.end = kExportLibraryFailed;
  result.detail = readstat_error_message(err);
}

}  // namespace

ExportResult WriteStatExport(const ExportPlan& plan, const std::vector<ItemProfile>& profiles,
                             const ExportProgress& progress) {
  ExportResult result;
  const Limits limits = Stata(plan) ? Limits{80, 80, 32000} : Limits{64, 255, 120};
  ByteWriter out;
  if (int err = out.Create(WorkingFileOf(plan))) {
    result.end = kExportWriteFailed;
    result.dosError = err;
    return result;
  }
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  if (Stata(plan)) readstat_writer_set_file_format_version(writer, 118);  // the first that holds UTF-8
  else readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
  readstat_writer_set_file_label(writer, LabelFor(plan, plan.title, limits.fileLabel).c_str());

  std::vector<readstat_variable_t*> variables;
  for (size_t k = 0; k < plan.items.size(); ++k) {
    const int item = plan.items[k];
    const readstat_type_t type = TypeOf(plan, profiles[k]);
    readstat_label_set_t* set = LabelSetOf(writer, plan, item, type, limits);
    size_t width = type == READSTAT_TYPE_STRING ? std::max<size_t>(1, profiles[k].utf8Bytes) : 0;
    // ReadStat gives the value labels of a long SPSS string the width rounded up
    // to 8 bytes, and readers drop labels whose width is not the variable's: a
    // string with labels takes that width too.
    if (!Stata(plan) && set && width > 8) width = (width + 7) / 8 * 8;
    readstat_variable_t* v = readstat_add_variable(writer, ("Q" + std::to_string(item)).c_str(), type, width);
    readstat_variable_set_label(v, LabelFor(plan, GetChainText(Definition.itemNames[item]), limits.variableLabel).c_str());
    if (set) readstat_variable_set_label_set(v, set);
    if (!Stata(plan)) {
      if (type == READSTAT_TYPE_DOUBLE) {
        // As wide as the widest value, with its decimals, so that SPSS shows them as keyed in.
        const int decimals = std::min(profiles[k].decimals, 16);
        const int w = std::clamp(static_cast<int>(profiles[k].columns) + (decimals > 0 ? 0 : 1), 8, 40);
        readstat_variable_set_format(v, ("F" + std::to_string(w) + "." + std::to_string(decimals)).c_str());
      }
      readstat_variable_set_measure(v, type == READSTAT_TYPE_STRING || set ? READSTAT_MEASURE_NOMINAL
                                                                           : READSTAT_MEASURE_SCALE);
      // An empty answer is missing in SPSS too: the empty string is declared so.
      if (type == READSTAT_TYPE_STRING) readstat_variable_add_missing_string_value(v, "");
    }
    variables.push_back(v);
  }

  const long rows = static_cast<long>(plan.last) - plan.first + 1;
  readstat_error_t err = Stata(plan) ? readstat_begin_writing_dta(writer, &out, rows)
                                     : readstat_begin_writing_sav(writer, &out, rows);
  if (err != READSTAT_OK) Failed(result, err);
  bool ok = err == READSTAT_OK && PassRecords(plan, 2, progress, [&](const RecordView& view) {
    readstat_error_t e = readstat_begin_row(writer);
    for (size_t k = 0; k < plan.items.size() && e == READSTAT_OK; ++k) {
      const std::string_view v = view.item[plan.items[k]];
      readstat_variable_t* var = variables[k];
      switch (readstat_variable_get_type(var)) {
        case READSTAT_TYPE_STRING: e = readstat_insert_string_value(writer, var, Utf8Of(v).c_str()); break;
        case READSTAT_TYPE_INT32:
          e = v.empty() ? readstat_insert_missing_value(writer, var)
                        : readstat_insert_int32_value(writer, var, static_cast<int32_t>(ExchangeNumber(v)));
          break;
        default:
          e = v.empty() ? readstat_insert_missing_value(writer, var)
                        : readstat_insert_double_value(writer, var, ExchangeNumber(v));
          break;
      }
    }
    if (e == READSTAT_OK) e = readstat_end_row(writer);
    if (e != READSTAT_OK) {
      if (out.error) {
        result.end = kExportWriteFailed;
        result.dosError = out.error;
      } else {
        Failed(result, e);
      }
      return false;
    }
    return true;
  }, result);
  if (ok) {
    err = readstat_end_writing(writer);
    if (err != READSTAT_OK) {
      ok = false;
      if (out.error) {
        result.end = kExportWriteFailed;
        result.dosError = out.error;
      } else {
        Failed(result, err);
      }
    }
  }
  readstat_writer_free(writer);
  EndWorkingFile(out, plan, ok, result);
  return result;
}
