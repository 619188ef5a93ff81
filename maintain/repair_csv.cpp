// Job 4 of the repair options: a CSV file converted into an answer file.
#include <string>

#include "core/definition.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/set_sharing.h"
#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/csv_charset.h"
#include "maintain/csv_format.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/exchange_formats.h"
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
  if (DriveStatus(csv) > kDrive224WriteProtected) {
    ReportError(kMsg2DriveNotReady, 'W', DriveLetter(csv));
    return false;
  }
  if (!FileExists(csv)) {
    ReportError(kMsg3FileNotFound, 'W', csv);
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
    ReportError(kMsg22BadDirectory, 'W', "");
    return false;
  }
  if (FileExists(answer) && !ConfirmOneKey(6, 15, " 同名 ANS ﾌｧｲﾙ が存在します。上書き Ok ? ")) return false;
  return true;
}

// A first row that holds the item names of the target design, as the export for
// other software heads its files with them, is no record.
bool StartsWithHeaderRow(const Text& csv, bool utf8) {
  DesignImage design;
  int dosError;
  if (Environment.targetPath.empty() || ReadDesignFile(Environment.targetPath, design, dosError) != kDesignRead ||
      design.names.empty())
    return false;
  const std::vector<Text> wanted = CsvHeaderValues(design.names, Definition.separator);
  return FirstCsvRow(csv, utf8, Definition.separator, wanted.size()) == wanted;
}

// The conversion into a new file beside the answer file, which takes its place
// only when the whole CSV file was read and written. 0, or the DOS error of the
// read (read = true) or the write; faulted: a character of a UTF-8 file that
// Shift-JIS cannot hold stopped it (the fault in fault).
int Convert(const Text& csv, const Text& answer, bool& read, bool& faulted, utf8::Converter& fault) {
  Text fresh = SiblingPath(answer, ".$$V");
  if (fresh == csv) fresh = SiblingPath(answer, ".$$W");
  read = true;
  faulted = false;
  bool utf8 = false;
  if (int err = DetectCsvCharset(csv, utf8)) return err;
  const bool header = StartsWithHeaderRow(csv, utf8);
  CsvFileReader in;
  if (int err = in.Open(csv, utf8)) return err;
  read = false;
  ByteWriter out;
  if (int err = out.Create(fresh)) return err;
  CsvConversion conversion;
  conversion.separator = Definition.separator;
  conversion.dropLine = header;
  EmptyLineHold hold;
  bool told = false;
  std::string bytes;
  for (;;) {
    const char* p;
    size_t n;
    in.NextBlock(p, n);
    if (n == 0) break;
    bytes.clear();
    ConvertCsvBytes(conversion, p, n, bytes);
    HoldEmptyLines(hold, bytes);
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
  HoldEmptyLines(hold, bytes);
  out.Write(bytes);
  int err = in.Error();
  read = err != 0;
  faulted = in.Faulted();
  if (faulted) fault = in.converter;
  in.Close();
  if (!err && !faulted) err = out.Finish();
  else out.Abandon();
  if (!err && !faulted) err = DosReplaceFile(fresh, answer);
  if (err || faulted) DosDeleteFile(fresh);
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
    ReportError(kMsg4DriveTooFull, 'W', DriveLetter(answer));
    return;
  }
  bool read, faulted;
  utf8::Converter fault;
  int err = Convert(csv, answer, read, faulted, fault);
  if (faulted) {
    EndWorking(0);
    AskKey("CSVﾌｧｲﾙ の文字を Shift-JIS にできません。\n" + CharsetFaultText(fault));
    return;
  }
  if (err) {
    EndWorking(0);
    if (read) ReportError(kMsg11ReadError, 'K', std::to_string(err));
    else ReportError(kMsg12DiskFull, 'K', "");
    return;
  }
  EndWorking(1);
}

}  // namespace

void ConvertCsvToAnswers() {
  helpPage = kHelp50CsvToAnswers;
  OpenJobWindow(kRepairWindowTop);
  RunConversion();
  CloseJobWindow();
}
