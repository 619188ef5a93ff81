#include "print/data_printout.h"

#include <algorithm>
#include <cstdint>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/read_turns.h"
#include "core/record_store.h"
#include "print/data_columns.h"
#include "print/print_job.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/printer_output.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace {

struct DataSettings {
  int64_t first = 1;
  int64_t last = 0;
  int width = 7;     // columns of one answer
  int columns = 0;   // items per block
};

// One number of the settings window; false on ESC. A RecordId beyond 32 bits is
// held at the nearest 32-bit value, for the clamps below.
bool AskNumber(int labelX, int y, const Text& label, int fieldX, const Text& initial, int fieldLength,
               int64_t& value, bool recordId = false) {
  PutText(labelX, y, label);
  Text key;
  Text typed = InputField(fieldX, y, initial, fieldLength, 0, "", key);
  if (key.compare(0, 2, kEscKeyText) == 0) return false;
  value = recordId ? SaturatedIntValue(typed) : IntValue(typed, 0);
  return true;
}

// The settings window's questions and the clamps; false when nothing is to be
// printed.
bool AskDataSettings(DataSettings& s) {
  int64_t width = 0, printerWidth = 0;
  if (!AskNumber(8, 13, "最初のＩＤ = ", 21, "1", 10, s.first, true)) return false;
  if (!AskNumber(30, 13, "最後のＩＤ = ", 43, IntToText(recordCount, 0), 10, s.last, true)) return false;
  if (!AskNumber(8, 15, "データ 幅  = ", 21, "7", 2, width)) return false;
  if (!AskNumber(28, 15, "プリンター幅 = ", 43, IntToText(InstallSettings.printWidth, 0), 3, printerWidth))
    return false;
  if (s.last < s.first) return false;
  s.first = std::max<int64_t>(s.first, 1);
  s.last = std::min<int64_t>(s.last, recordCount);
  // A range that lies beyond the last record holds nothing to print: no sheet
  // of headers without a single record under them.
  if (s.last < s.first) return false;
  // A width below one (the field takes "-5" too) would leave no room for the
  // mark of a cut answer, and -1 would divide by zero.
  s.width = width < 1 ? 1 : static_cast<int>(width);
  if (printerWidth == 0) return false;
  s.columns = ColumnsPerBlock(static_cast<int>(printerWidth), s.width);
  if (s.columns < 1) {
    // Not one item fits beside the record number: the blocks would never
    // advance through the items.
    AskKey("プリンター幅は " + IntToText(s.width + 12, 0) + " 以上にしてください。");
    return false;
  }
  return true;
}

// Where the printout stands, beside the window's first line.
void ShowProgress(int firstItem, int lastItem, int64_t id) {
  Text t = "項目 " + IntToText(firstItem, 0) + "-" + IntToText(lastItem, 0) + "  ID " + IntToText(id, 0);
  PutText(38, 11, PadRight(t, 31).substr(0, 31));
}

// Items firstItem..lastItem: the header of names, one line per record, an
// empty line. False when the printout ends here (ESC, a record that cannot be
// read, a printer given up).
bool PrintBlock(const DataSettings& s, int firstItem, int lastItem) {
  const int cell = s.width + 1;
  Text header(10, ' ');
  for (int i = firstItem; i <= lastItem; ++i)
    header += PadRight(HeaderName(GetChainText(Definition.itemNames[i]), s.width), cell);
  if (!PrintLine(header)) return false;
  // A block longer than a sheet of a PDF gets its heading again on each sheet.
  PrinterHeading(header);
  for (int64_t id = s.first; id <= s.last; ++id) {
    ShowProgress(firstItem, lastItem, id);
    if (PrintoutStopped()) return false;
    int32_t length = 0;
    int status = kReadOk;
    ReadRecord(RecordBuffer, static_cast<int32_t>(id), length, status);
    if (status != kReadOk) {
      ReportReadStatus(status);
      return false;
    }
    Text line = IntToText(id, 8) + "] ";
    for (int i = firstItem; i <= lastItem; ++i)
      line += PadRight(FitAnswer(GetChainText(RecordBuffer[i]), s.width), cell);
    if (!PrintLine(line)) return false;
  }
  PrinterHeading("");
  return PrintLine("");
}

void PrintRecords(const DataSettings& s) {
  const int n = Definition.itemCount;
  for (int first = 1; first <= n; first += s.columns) {
    if (PrintoutStopped()) return;
    if (!PrintBlock(s, first, std::min(n, first + s.columns - 1))) return;
  }
}

void RunDataPrintout() {
  PutText(8, 11, "データを印刷します。");
  DataSettings s;
  if (!AskDataSettings(s)) return;
  PutText(8, 17, "プリンターを準備して適当なキーを押してください");
  bool esc = false;
  ReadPrintKey(esc);
  if (esc) return;
  bool opened = false;
  OpenRecordStore(opened);
  if (!opened) {
    ReportError(kMsg9DataNotOpened, 'W', "");
    return;
  }
  if (PrinterCheck()) {
    PutText(8, 17, "印刷中です。中止:[ESC]を押して少し待ってください");
    // The records stay numbered as they are while they are printed; each is
    // read in a turn of its own, since the printer may keep the printout
    // waiting between two records.
    s.last = std::min<int64_t>(s.last, BeginRecordScan(1));
    PrintRecords(s);
    EndRecordScan();
    EndPrintout();
  } else {
    PrinterClose();
  }
  CloseRecordStore();
}

}  // namespace

void PrintData() {
  CountRecords();
  if (recordCount < 1) {
    ReportError(kMsg10DataEmpty, 'W', "");
    return;
  }
  ForgetChains(RecordBuffer);
  OpenPrintWindow(18);
  RunDataPrintout();
  ClosePrintWindow();
  FreeChains(RecordBuffer);
}
