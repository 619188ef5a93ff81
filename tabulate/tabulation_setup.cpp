/*
 * Asks which records to tabulate and where the result goes, and leaves the answers in the globals
 * below. Each question gets back the typed text or choice together with the key that ended it, and
 * ESC makes the function return false. The range question counts the records afresh, so the
 * clamped range fits the set as it stands at that moment.
 */
#include "tabulate/tabulation_setup.h"

#include "core/environment.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "platform/dos_paths.h"
#include "tabulate/number_rule.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

int16_t outputTarget = 1;
Text resultPath;
int32_t startId = 1;
int32_t endId = 0;

bool EndedWithEsc(const Text& keyResult) { return keyResult.compare(0, 2, kEscKeyText) == 0; }

// The start is settled before the end is held against it: with 10 records, 15 to 3 becomes start
// 10, then end 10.
void ClampRange(int32_t& start, int32_t& end, int32_t count) {
  if (start < 1) start = 1;
  if (start > count) start = count;
  if (end < start) end = start;
  if (end > count) end = count;
}

bool RecordsToTabulate() {
  CountRecords();
  if (recordCount >= 1) return true;
  ReportError(kMsg10DataEmpty, 'W', "");
  return false;
}

bool ChooseRange() {
  helpPage = kHelp43Range;
  CountRecords();
  Text key;
  PutText(7, 9, "集計範囲   開始ＩＤ = ");
  Text typed = InputField(29, 9, "1", 10, 0, "", key);
  if (EndedWithEsc(key)) return false;
  startId = ReadRecordNumber(typed);
  PutText(40, 9, "終了ＩＤ = ");
  typed = InputField(51, 9, IntToText(recordCount, 0), 10, 0, "", key);
  if (EndedWithEsc(key)) return false;
  endId = ReadRecordNumber(typed);
  ClampRange(startId, endId, recordCount);
  return true;
}

bool ChooseOutput() {
  helpPage = kHelp44Output;
  outputTarget = 1;
  PutText(7, 11, "出力方法  ");
  int cur = 1;
  Text key;
  ListSelect(16, 11, "1)ﾌﾟﾘﾝﾀｰ 2)CSVﾌｧｲﾙ 3)ﾃｷｽﾄﾌｧｲﾙ 4)ﾌﾟﾘﾝﾀｰ+CSV 5)ﾌﾟﾘﾝﾀｰ+ﾃｷｽﾄ", cur, "", key);
  if (EndedWithEsc(key)) return false;
  outputTarget = static_cast<int16_t>(cur);
  if (outputTarget == 1) return true;
  static const char* const kLabels[] = {"CSVﾌｧｲﾙ        ", "ﾃｷｽﾄﾌｧｲﾙ       ", "ﾌﾟﾘﾝﾀｰ+CSVﾌｧｲﾙ ", "ﾌﾟﾘﾝﾀｰ+ﾃｷｽﾄﾌｧｲﾙ"};
  const char* name = OutputToCsv() ? "RESULT.CSV" : "RESULT.TXT";
  resultPath = Environment.dataDirectory + name;
  GotoXY(16, 11);
  SetAttr(colourSlot[2]);
  // Each label fills 15 columns and the caption 15 more, so the field begins at 16 + 30 = 46; the
  // 29 blanks clear its whole length.
  ConsoleWrite(Text(kLabels[outputTarget - 2]) + "  出力ﾌｧｲﾙ名 = " + RepeatChar(29, ' '));
  Text typed = InputField(46, 11, resultPath, 29, 0, "", key);
  resultPath = CutText(FullPath(typed), 255);
  return !EndedWithEsc(key);
}
