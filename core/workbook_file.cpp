#include "core/workbook_file.h"

#include <algorithm>

#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

size_t Utf8Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first `count` characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& s, size_t count) {
  size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return s.substr(0, i);
}

}  // namespace

int OpenWorkbook(const Text& target, const Text& workingExtension, bool streaming, bool huge, WorkbookFile& w) {
  w = WorkbookFile{};
  w.target = target;
  w.working = SiblingPath(target, workingExtension);
  DosFile f;
  if (int err = DosCreate(w.working, f)) return err;
  if (int err = DosClose(f)) {
    DosDeleteFile(w.working);
    return err;
  }
  // The library opens the file DosCreate made (its fopen truncates it in place),
  // so it is still that file when it is put in the target's place.
  if (!DosToHost(w.working, w.hostPath)) {
    DosDeleteFile(w.working);
    return 3;
  }
  lxw_workbook_options options = {};
  options.constant_memory = streaming ? 1 : 0;
  options.use_zip64 = huge ? 1 : 0;
  w.book = workbook_new_opt(w.hostPath.c_str(), &options);
  if (!w.book) {
    DosDeleteFile(w.working);
    return -1;
  }
  w.bold = workbook_add_format(w.book);
  format_set_bold(w.bold);
  return 0;
}

lxw_worksheet* AddSheet(WorkbookFile& w, const std::string& name) {
  std::string base;
  for (char c : name) base += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  // A name may neither begin nor end with an apostrophe.
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  if (base.empty()) base = "Sheet";
  std::string candidate = Utf8Prefix(base, 31);
  for (int k = 2; workbook_validate_sheet_name(w.book, candidate.c_str()) != LXW_NO_ERROR; ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    candidate = k > 9999 ? "Sheet" + std::to_string(k) : Utf8Prefix(base, 31 - Utf8Characters(suffix)) + suffix;
  }
  w.sheets.push_back(candidate);
  return workbook_add_worksheet(w.book, candidate.c_str());
}

int CloseWorkbook(WorkbookFile& w, std::string& detail) {
  lxw_error err = workbook_close(w.book);
  w.book = nullptr;
  if (err != LXW_NO_ERROR) {
    detail = lxw_strerror(err);
    DosDeleteFile(w.working);
    return -1;
  }
  int dosErr = DosReplaceFile(w.working, w.target);
  if (dosErr) DosDeleteFile(w.working);
  return dosErr;
}

void AbandonWorkbook(WorkbookFile& w) {
  // The library cannot forget a workbook without writing it; it is written, then removed.
  if (w.book) workbook_close(w.book);
  w.book = nullptr;
  DosDeleteFile(w.working);
}

double ColumnWidthFor(size_t columns) { return std::min<double>(60, static_cast<double>(columns) + 2); }
