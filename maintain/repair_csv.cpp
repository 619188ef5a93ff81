// Job 4 of the repair options: a CSV file converted into an answer file.
#include <string>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/repair_dialogue.h"
#include "maintain/repair_filters.h"
#include "maintain/repair_jobs.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

Text DriveLetter(const Text& path) { return Text(1, DriveOf(path)); }

// A path typed into a 40-byte field, expanded. False on ESC or an empty entry.
bool AskPath(int y, const Text& label, Text& path) {
  PutText(6, y, label);
  bool escaped;
  Text typed = Trim(PathField(21, y, "", 40, escaped), false);
  if (escaped || typed.empty()) return false;
  path = FullPath(typed);
  return true;
}

bool AskCsvFile(Text& csv) {
  if (!AskPath(11, " CSV ﾌｧｲﾙ 名 = ", csv)) return false;
  if (DriveStatus(csv) > 224) {
    ReportError(2, 'W', DriveLetter(csv));
    return false;
  }
  if (!FileExists(csv)) {
    ReportError(3, 'W', csv);
    return false;
  }
  return true;
}

bool AskAnswerFile(Text& answer) {
  if (!AskPath(13, " ANS ﾌｧｲﾙ 名 = ", answer)) return false;
  if (answer.substr(DirectoryPart(answer).size()).find('.') == Text::npos) answer += ".ANS";
  if (!CheckDriveWritable(answer)) return false;
  // The answer file is created there: a directory that is not there, or a name
  // that is one, cannot take it.
  if (answer.size() > 80 || !DirExists(DirectoryPart(answer)) || DirExists(answer)) {
    ReportError(22, 'W', "");
    return false;
  }
  if (FileExists(answer) && !ConfirmOneKey(6, 15, " 同名 ANS ﾌｧｲﾙ が存在します。上書き Ok ? ")) return false;
  return true;
}

// The conversion into a new file beside the answer file, which takes its place
// only when the whole CSV file was read and written. 0, or the DOS error of the
// read (read = true) or the write.
int Convert(const Text& csv, const Text& answer, bool& read) {
  Text fresh = SiblingPath(answer, ".$$V");
  if (fresh == csv) fresh = SiblingPath(answer, ".$$W");
  read = true;
  ByteReader in;
  if (int err = in.Open(csv)) return err;
  read = false;
  ByteWriter out;
  if (int err = out.Create(fresh)) return err;
  CsvConversion conversion;
  conversion.separator = Definition.separator;
  bool told = false;
  std::string bytes;
  for (;;) {
    const char* p;
    size_t n;
    in.NextBlock(p, n);
    if (n == 0) break;
    bytes.clear();
    ConvertCsvBytes(conversion, p, n, bytes);
    out.Write(bytes);
    if (conversion.separatorInData && !told) {
      PutText(6, 17, "分離記号がデータ内に含まれていました。スペースに変換しました。");
      RefreshScreen(true);
      told = true;
    }
    if (out.error) break;
  }
  bytes.clear();
  FinishCsvConversion(conversion, bytes);
  out.Write(bytes);
  int err = in.error;
  read = err != 0;
  in.Close();
  if (!err) err = out.Finish();
  else out.Abandon();
  if (!err) err = DosReplaceFile(fresh, answer);
  if (err) DosDeleteFile(fresh);
  return err;
}

void WriteAnswerFile(const Text& csv, const Text& answer);

void RunConversion() {
  PutText(6, 9, "CSVﾌｧｲﾙ　から ANSﾌｧｲﾙ を作成します。");
  Text csv, answer;
  if (!AskCsvFile(csv) || !AskAnswerFile(answer)) return;
  // The answer file replaced may be a set's that another process has open.
  RunWithSetUse(answer, kSetWholeSet, [&] { WriteAnswerFile(csv, answer); });
}

void WriteAnswerFile(const Text& csv, const Text& answer) {
  ShowWorking();
  RefreshScreen(true);  // the pop-up stands while the file is read
  // The answer file is what the conversion writes, so its drive is the one to ask.
  // The CSV's size and a last line end are the measure; a file of LF-only lines
  // grows by a CR a line beyond it, and a write that runs out is caught anyway.
  int64_t size = FileSizeOf(csv);
  if (DriveFreeSpace(answer) < (size < 0 ? 0 : size) + 2) {
    EndWorking(0);
    ReportError(4, 'W', DriveLetter(answer));
    return;
  }
  bool read;
  if (int err = Convert(csv, answer, read)) {
    EndWorking(0);
    if (read) ReportError(11, 'K', std::to_string(err));
    else ReportError(12, 'K', "");
    return;
  }
  EndWorking(1);
}

}  // namespace

void ConvertCsvToAnswers() {
  helpPage = 50;
  OpenJobWindow(kRepairWindowTop);
  RunConversion();
  CloseJobWindow();
}
