/*
 * Puts the questions an export needs to the user and writes one line of text per record.
 * RunExportJob loads the design, counts the records and opens the job window around the job it is
 * given. That job can then ask for path, range and items, and a false or 0 from a question ends
 * it. WriteExportViews reads the records in order, lets the caller's line function build each
 * line, and gives the output its final name only at the end. The caller closes up with
 * FinishExport.
 */
#include "maintain/export_job.h"

#include <algorithm>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/read_turns.h"
#include "core/record_store.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/exchange_dialogue.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/help_pages.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// The working name beside the export file, never the file itself.
Text WorkingName(const Text& path) {
  // A target named OUT.$$X would get its own name back here, so its working file becomes OUT.$$Y.
  Text name = SiblingPath(path, ".$$X");
  return name == path ? SiblingPath(path, ".$$Y") : name;
}

}  // namespace

bool AskExportPath(const Text& heading, const Text& label, int fieldX, Text& path) {
  PutText(5, 7, Environment.targetPath + heading);
  PutText(5, 9, label);
  bool escaped;
  Text typed = Trim(PathField(fieldX, 9, path, 50, escaped), false);
  if (escaped || typed.empty()) return false;
  // path is changed before the checks below, so after a false return it may no longer hold the
  // proposal.
  path = CutText(FullPath(typed), 80);
  if (!CheckDriveWritable(path)) return false;
  if (!DirExists(DirectoryPart(path)) || LastChar(path) == '\\' || DirExists(path)) {
    ReportError(kMsg22BadDirectory, 'W', "");
    return false;
  }
  // Writing the export over a file of the set it reads would destroy the data.
  for (const Text& own : {Environment.targetPath, FileSet.answerPath, FileSet.pointerPath}) {
    if (path == FullPath(own)) {
      ReportError(kMsg6NameExists, 'W', "");
      return false;
    }
  }
  if (FileExists(path)) {
    if (!ConfirmOneKey(5, 11, "同名ファイルがあります。上書き Ok (y/n)? ")) return false;
    BlankJobRow(11);
  }
  return true;
}

bool AskExportRange(int32_t& first, int32_t& last) {
  first = 1;
  last = recordCount;
  if (!AskRecordRange("範囲を指定して下さい。 開始ＩＤ = ", first, last)) return false;
  // With 500 records, 10 to 20 passes, while 0 to 20, 20 to 10 and 10 to 501 fail. With no records
  // the proposal is 1 to 0 and no range can pass.
  if (1 <= first && first <= last && last <= recordCount) return true;
  // The job ends here: the user is told why, rather than left at a closed window.
  if (recordCount < 1)
    ReportError(kMsg10DataEmpty, 'W', "");
  else
    ShowBriefly("範囲は 1～" + std::to_string(recordCount) + " の中で、開始ＩＤ ≦ 終了ＩＤ として下さい。");
  return false;
}

int ChooseExportItems(int mode, ExchangeFlags& flags) {
  bool ok;
  ChooseExchangeItems(mode, flags, ok);
  if (!ok) return 0;
  // Item numbers start at 1, which leaves 0 free to mean that there is nothing to export.
  const int lastItem = LastChosen(flags, Definition.itemCount);
  if (lastItem == 0) {
    PutText(5, 15, "出力項目が指定されませんでした");
    WaitSeconds(1);
  }
  return lastItem;
}

bool WriteExportViews(const Text& path, int32_t first, int32_t last, int lastItem,
                      const std::function<void(const RecordView&, std::string&)>& line, bool& opened) {
  OpenRecordStore(opened);
  if (!opened) return false;
  FreeChains(RecordBuffer);
  ShowWorking();
  const Text working = WorkingName(path);
  ByteWriter out;
  // The store is already open and opened is true, so the caller still has to run FinishExport
  // after this false.
  if (out.Create(working) != 0) {
    ReportError(kMsg7WriteFailed, 'R', path);
    return false;
  }
  bool complete = true;
  std::string bytes;
  static RecordView view;
  // No other process renumbers the records while they are written out; the
  // range keeps to those there are.
  last = std::min(last, BeginRecordScan(kScanTurnRecords));
  for (int32_t id = first; id <= last; ++id) {
    // The RecordId every so many records: writing it for every record took a
    // good part of the run.
    if ((id - first) % 1024 == 0 || id == last) ShowWorkingId(id);
    int32_t length;
    int status;
    ReadRecordView(id, view, lastItem, length, status);
    if (status != kReadOk) {
      // The counter can be up to 1023 records behind, so it is brought to the failing id before
      // the message.
      ShowWorkingId(id);
      ReportReadStatus(status);
      complete = false;
      break;
    }
    bytes.clear();
    line(view, bytes);
    out.Write(bytes);
    if (out.error) {
      ReportError(kMsg12DiskFull, 'K', "");
      complete = false;
      break;
    }
  }
  // Both breaks lead here as well, so the scan is ended whatever stopped the loop.
  EndRecordScan();
  if (complete && out.Finish() != 0) {
    ReportError(kMsg12DiskFull, 'K', "");
    complete = false;
  }
  // The rename comes last: until it succeeds, an older file under the target's name has not been
  // touched.
  if (complete && DosReplaceFile(working, path) != 0) {
    ReportError(kMsg7WriteFailed, 'R', path);
    complete = false;
  }
  if (!complete) {
    out.Abandon();
    DosDeleteFile(working);
  }
  return complete;
}

void FinishExport() {
  EndWorking(1);
  CloseRecordStore();
  FreeChains(RecordBuffer);
}

void RunExportJob(ExchangeFlags& flags, void (*run)(ExchangeFlags&)) {
  helpPage = kHelp17Export;
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  // AskExportRange proposes and checks against recordCount, so the count must be made before run
  // starts.
  CountRecords();
  OpenJobWindow(kExchangeWindowTop);
  run(flags);
  CloseJobWindow();
}
