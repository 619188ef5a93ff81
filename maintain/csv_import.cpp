#include "maintain/csv_import.h"

#include <algorithm>
#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_set_swap.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "core/separator_rule.h"
#include "maintain/buffered_files.h"
#include "maintain/csv_charset.h"
#include "maintain/csv_format.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/exchange_formats.h"
#include "maintain/record_rewrite.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/file_selector.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// The records go into copies of the set's files: until the copies take their
// place, a failure leaves the set as it was.
void ReportRewriteError(int err) {
  if (err == kRewriteNoSpace) ReportError(kMsg16NoRoomForData, 'K', Text(1, DriveOf(FileSet.answerPath)));
  else ReportErrorNote(kMsg7WriteFailed, 'K', FileSet.answerPath, kFilesUnchanged);
}

// The CSV file named in the field: a full path, wildcards chosen from the file
// selector. False when the job ends.
bool AskCsvPath(Text& path) {
  PutText(5, 7, "ＣＳＶファイル から データを取り込みます。");
  PutText(5, 9, "CSVﾌｧｲﾙ名 = ");
  bool escaped;
  Text typed = Trim(PathField(17, 9, path, 50, escaped), false);
  if (escaped || typed.empty()) return false;
  path = CutText(FullPath(typed), 80);
  // Only read: a write-protected drive will do.
  if (DriveStatus(path) > kDrive224WriteProtected) {
    ReportError(kMsg2DriveNotReady, 'W', Text(1, DriveOf(path)));
    return false;
  }
  if (path.find_first_of("*?") != Text::npos) {
    Text chosen;
    SelectFile(10, 2, path, Environment.dataDirectory, ReportError, chosen);
    if (chosen.empty()) return false;
    path = chosen;
    Text shown = CutText(path, 50);
    PutText(17, 9, shown + Text(50 - shown.size(), ' '));
  }
  if (!FileExists(path)) {
    ReportError(kMsg3FileNotFound, 'W', path);
    return false;
  }
  return true;
}

// A first row that holds the names of the chosen items, as the export for other
// software heads its files, is no record.
bool IsHeaderRow(const Text& path, bool utf8, const ExchangeFlags& flags) {
  std::vector<Text> names;
  for (int i = 1; i <= Definition.itemCount; ++i)
    if (flags[i] & kCsvChosen) names.push_back(GetChainText(Definition.itemNames[i]));
  return !names.empty() && FirstCsvRow(path, utf8, Definition.separator, names.size()) == CsvHeaderValues(names, Definition.separator);
}

// The pass over the whole file before anything changes: one row per record of
// the range, one column per chosen item. header: the first row is the header row.
bool CheckCsvShape(const Text& path, bool utf8, int32_t first, int32_t last, const ExchangeFlags& flags,
                   bool& header) {
  PutText(5, 15, "ファイルチェック中");
  const int chosen = ChosenCount(flags, Definition.itemCount);
  CsvFileReader in;
  CsvShape shape;
  if (in.Open(path, utf8) == 0) {
    for (;;) {
      const char* p;
      size_t n;
      in.NextBlock(p, n);
      if (n == 0) break;
      CsvShapeBytes(shape, p, n);
    }
  }
  // A character the answer file cannot hold changes nothing: the user is told
  // where it is.
  if (in.Faulted()) {
    AskKey("CSVﾌｧｲﾙ の文字を Shift-JIS にできません。\n" + CharsetFaultText(in.converter));
    return false;
  }
  CsvShapeFinish(shape);
  // Counts taken from a file read only in part would blame the wrong thing.
  if (in.Error()) {
    ReportError(kMsg11ReadError, 'K', path);
    return false;
  }
  in.Close();
  if (shape.bad) {
    AskKey("CSVﾌｧｲﾙ の構造が正しくありません(項目数不定等)。\n" + std::to_string(shape.badLine) +
           " 行目の項目数が " + std::to_string(shape.badCommas + 1) + " です (1 行目は " +
           std::to_string(shape.firstCommas + 1) + ")。");
    return false;
  }
  header = shape.lines > 0 && IsHeaderRow(path, utf8, flags);
  const int64_t wanted = static_cast<int64_t>(last) - first + 1;
  int64_t rows = shape.lines - (header ? 1 : 0);
  // Empty rows at the end are values only where the range asks for them (a file
  // of one column whose last cells are empty).
  if (rows != wanted && shape.firstCommas == 0 && rows + shape.trailingEmpty == wanted) rows = wanted;
  if (rows != wanted) {
    Text message = "指定範囲と CSVﾌｧｲﾙ 中の件数(" + std::to_string(rows) + ")が一致しません。";
    if (shape.openQuote)
      message += "\n" + std::to_string(shape.openQuoteLine) + " 行目の引用符 (\") が閉じていません。";
    AskKey(message);
    return false;
  }
  int columns = shape.firstCommas + 1;
  if (columns != chosen) {
    AskKey("置換する項目数が一致していません。" + std::to_string(chosen) + "-" + std::to_string(columns) + " ");
    return false;
  }
  return true;
}

// Every existing record of the range is read once, so that a damaged answer
// file is found before a single record changes.
bool PreReadRecords(int32_t first, int32_t last) {
  const int32_t upTo = std::min(last, recordCount);
  static RecordView view;   // read, not kept: the views cost no copies of the items
  for (int32_t id = first; id <= upTo; ++id) {
    int32_t length;
    int status;
    ReadRecordView(id, view, 0, length, status);
    if (status != kReadOk) {
      ReportReadStatus(status);
      return false;
    }
  }
  return true;
}

// Reads the values of the CSV into the chosen items of each record and places
// the records in new copies of the answer and pointer files, which replace the
// live ones only when every record of the range is done.
void ReplaceValues(const Text& path, bool utf8, bool header, int32_t first, int32_t last,
                   const ExchangeFlags& flags) {
  const int n = Definition.itemCount;
  const uint8_t sep = Definition.separator;
  BlankJobRow(15);
  ShowWorking();
  CsvFileReader csv;
  csv.Open(path, utf8);
  RecordRewrite rewrite;
  int err = BeginRewrite(rewrite, FileSet.answerPath, FileSet.pointerPath, DriveFreeSpace(FileSet.answerPath));
  bool complete = err == 0;
  if (!complete) ReportRewriteError(err);

  int lastByte = '\n';  // the line before the first one has ended
  if (header) {
    lastByte = ',';
    SkipCsvRow(csv, sep, lastByte);
  }
  std::string items;
  // The record as its line holds it, its items put together with the values
  // read anew straight into the line: nothing is copied into the record buffer.
  static RecordView record;
  size_t chosen = 0;
  for (int i = 1; i <= n; ++i)
    if (flags[i] & kCsvChosen) ++chosen;
  std::vector<std::string_view> values(chosen);
  std::vector<Text> spare(chosen);
  for (int32_t id = first; complete && id <= last; ++id) {
    if ((id - first) % 1024 == 0 || id == last) ShowWorkingId(id);
    SkipCsvRow(csv, sep, lastByte);
    int32_t length = 0;
    if (id <= recordCount) {
      int status;
      ReadRecordView(id, record, n, length, status);
      if (status != kReadOk) {
        ShowWorkingId(id);
        ReportReadStatus(status);
        complete = false;
        break;
      }
    } else {
      for (int i = 1; i <= n; ++i) record.item[i] = std::string_view();
    }
    // The values of the chosen items, in order; those past the end of a short
    // row are empty.
    const size_t got = lastByte < 0 ? 0 : ReadCsvValues(csv, sep, lastByte, values.data(), spare.data(), chosen);
    items.clear();
    size_t k = 0;
    for (int i = 1; i <= n; ++i) {
      if (!(flags[i] & kCsvChosen)) {
        AppendItem(items, record.item[i], sep);
        continue;
      }
      AppendItem(items, k < got ? values[k] : std::string_view(), sep);
      ++k;
    }
    if (int e = RewriteRecord(rewrite, id, items, length, Definition.cushionLength)) {
      ReportRewriteError(e);
      complete = false;
    }
  }
  CloseRecordStore();
  if (complete && (csv.Error() || csv.Faulted())) {
    ReportError(kMsg8JobFailed, 'K', "ディスク関係のエラー ");
    complete = false;
  }
  if (complete) {
    if (CommitRewrite(rewrite) != 0) {
      // A journal that stands has the copies put in place at the next opening.
      if (FileExists(SwapJournalPath(FileSet.answerPath)))
        ReportError(kMsg8JobFailed, 'K', " ファイルの入れ替えは次に開く時に完了します。");
      else
        ReportErrorNote(kMsg7WriteFailed, 'K', FileSet.answerPath, kFilesUnchanged);
      complete = false;
    }
  } else if (err == 0) {
    AbandonRewrite(rewrite);
  }
  EndWorking(1);
  csv.Close();
}

void RunImport(ExchangeFlags& flags) {
  Text path;
  int32_t first, last;
  ReadLastCsvExchange(path, first, last);
  if (!AskCsvPath(path)) return;
  if (!AskRecordRange("取り込み範囲の指定。   開始ＩＤ = ", first, last)) return;
  if (first < 1 || first > last) {
    ShowBriefly("開始ＩＤ は 1 以上、終了ＩＤ は 開始ＩＤ 以上にして下さい。");
    return;
  }
  // Records are added one after the other: a range that starts further out
  // would leave RecordIds without records.
  if (first > recordCount + 1) {
    AskKey("開始ＩＤ は " + std::to_string(static_cast<int64_t>(recordCount) + 1) + " 以下で指定して下さい。");
    return;
  }
  PutText(5, 13, "データを置換する項目を指定して下さい");
  bool ok;
  ChooseExchangeItems(kExchangeCsvImport, flags, ok);
  if (!ok) return;
  const int chosen = ChosenCount(flags, Definition.itemCount);
  if (chosen == 0) {
    PutText(5, 15, "データ置換項目が指定されませんでした");
    WaitSeconds(1);
    return;
  }
  BlankJobRow(13);
  if (!ConfirmOneKey(5, 13, "指定された項目のデータを書き換えます。 Ok ? (y/n) ")) return;
  PutText(55, 13, "Y");
  bool utf8 = false, header = false;
  if (DetectCsvCharset(path, utf8) != 0) {
    ReportError(kMsg11ReadError, 'K', path);
    return;
  }
  if (!CheckCsvShape(path, utf8, first, last, flags, header)) return;

  // Lines a dead job appended without a pointer are not carried into the copy.
  SettleDeadAppendJob(FileSet.answerPath);
  bool opened;
  OpenRecordStore(opened);
  if (!opened) return;
  FreeChains(RecordBuffer);
  if (PreReadRecords(first, last)) ReplaceValues(path, utf8, header, first, last, flags);
  CloseRecordStore();
  FreeChains(RecordBuffer);
}

}  // namespace

void ImportCsv(ExchangeFlags& flags) {
  helpPage = kHelp18CsvImport;
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  // The import writes new copies of both files from what NAME.PTR points to.
  if (!CheckSetPointers()) return;
  CountRecords();
  OpenJobWindow(kExchangeWindowTop);
  RunImport(flags);
  BlankJobRow(15);
  CloseJobWindow();
}
