#include "tabulate/cross_setup.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "platform/dos_files.h"
#include "tabulate/number_rule.h"
#include "tabulate/tabulation_setup.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// The item list of the upper window: rows 4 .. screenRows - 11.
int ListHeight() { return screenRows - 14; }

void WriteListEntry(int item, int row) {
  PutText(3, row, CutText(IntToText(item, 4) + ") " + GetChainText(Definition.itemNames[item]), 76));
}

// Blanks columns from..78 of a row of the set window.
void BlankFrom(int from, int row) {
  FillChar(from, row, 78, row, ' ');
  FillAttr(from, row, 78, row, colourSlot[2]);
}

// The item number field ends on the function keys and the keys that scroll the
// item list as well. 0xFF keeps neighbouring key texts from reading as a third.
Text ItemFieldExits() {
  Text keys;
  for (int code : {int{kKeyRollUp}, int{kKeyRollDown}, int{kKeyUp}, int{kKeyDown}}) keys += KeyText(code) + '\xFF';
  return keys + kFunctionKeyText + '\xFF' + kShiftFunctionKeyText + '\xFF';
}

struct SetDialogue {
  DosFile script;
  int scroll = 1;   // the item on the list's first row
  int set = 1;
  int j = 1;        // the number of the next item within the set
  int row = 0;

  // A write error stays in script.lastError until the script is closed.
  void Append(const Text& line) {
    Text bytes = line + "\r\n";
    DosWrite(script, bytes.data(), bytes.size());
  }

  void ScrollListUp() {
    const int h = ListHeight(), count = Definition.itemCount;
    if (scroll + (h - 1) >= count) return;
    ScrollUp(3, 4, 78, screenRows - 11, 1);
    ++scroll;
    WriteListEntry(scroll + h - 1, screenRows - 11);
  }
  void ScrollListDown() {
    if (scroll <= 1) return;
    ScrollDown(3, 4, 78, screenRows - 11, 1);
    --scroll;
    WriteListEntry(scroll, 4);
  }

  // The method of item n and its parameter; false on ESC.
  bool AskMethod(int n) {
    PutText(24, row, "集計方法 ");
    Text choices = "1)1字分解 2)1字順位 3)無加工 4)階級化 5)平均値";
    // A mean item ends a set and needs items before it to split by.
    if (j == 1) choices = choices.substr(0, 37);
    int method = 1;
    Text key;
    ListSelect(33, row, choices, method, "", key);
    BlankFrom(33, row);
    if (EndedWithEsc(key)) return false;
    Text parameter;
    if (method <= 3) {
      static const char* const kTexts[] = {"１字分解", "１字順位", "無加工(そのまま)"};
      PutText(33, row, kTexts[method - 1]);
    } else if (method == 4) {
      helpPage = kHelp41Classes;
      PutText(33, row, "階級化  刻み(/Base) = ");
      // Asked again until the width before the first "/" is a number other than 0.
      for (;;) {
        parameter = InputField(55, row, "", 20, 0, "", key);
        if (EndedWithEsc(key)) return false;
        int slash = FindFrom("/", parameter, 1);
        double width;
        if (ReadNumber(parameter.substr(0, static_cast<size_t>(slash == 0 ? 255 : slash - 1)), width) && width != 0)
          break;
      }
    } else {
      helpPage = kHelp42Statistics;
      PutText(33, row, "合計・平均");
      int null = 1;
      ListSelect(45, row, "1)null=無効  2)null=0", null, "", key);
      if (EndedWithEsc(key)) return false;
      BlankFrom(45, row);
      PutText(45, row, null == 2 ? "null=0" : "null=無効");
      parameter = IntToText(null, 0);
    }
    Append(IntToText(n, 0));
    Append(IntToText(method, 0));
    if (method >= 4) Append(parameter);
    if (method == 5) {
      Append("/NEXT");
      j = 0;
      ++set;
    }
    ++j;
    ++row;
    return true;
  }

  // The loop of the dialogue; true when ended with F10, false on ESC.
  bool Run() {
    row = screenRows - 10;
    const Text exits = ItemFieldExits();
    for (;;) {
      helpPage = kHelp40CrossTabulation;
      if (row >= screenRows - 3) {
        ScrollUp(3, screenRows - 10, 78, screenRows - 4, 1);
        row = screenRows - 4;
      }
      if (j == 1) PutText(3, row, IntToText(set, 4) + "> ");
      PutText(8, row, "第" + IntToText(j, 2) + " 項目 = ");
      Text key;
      Text typed = InputField(20, row, "", 4, 0, exits, key);
      Text k = key.substr(0, 2);
      if (k == kEscKeyText) return false;
      if (k == KeyText(kKeyRollUp) || k == KeyText(kKeyDown)) {
        ScrollListUp();
      } else if (k == KeyText(kKeyRollDown) || k == KeyText(kKeyUp)) {
        ScrollListDown();
      } else if (k == kEnterKeyText) {
        int32_t n = IntValue(typed, 0);
        if (n < 1 || n > Definition.itemCount) continue;
        if (j == kCrossSetItems + 1) {
          char mode = 'W';
          AskKey("うっ、もう腹いっぱいじゃ。次にいったって。", mode);
          continue;
        }
        if (!AskMethod(n)) return false;
      } else if (k == kFunctionKeyText && key.size() > 2 && key[2] == 'E') {   // f･5
        if (j > 1) {
          Append("/NEXT");
          j = 1;
          ++set;
        }
      } else if (k == kFunctionKeyText && key.size() > 2 && key[2] == 'J') {   // f･10
        BlankFrom(3, row);
        Append("/END");
        return true;
      }
    }
  }
};

}  // namespace

bool CrossSetup(ScriptStamp& stamp) {
  stamp = ScriptStamp{};
  const int h = ListHeight();
  for (int i = 1; i <= h && i <= Definition.itemCount; ++i) WriteListEntry(i, 3 + i);
  SetDialogue d;
  if (DosCreate(Environment.tempPath, d.script) != 0) {
    ReportError(kMsg19WorkFileNotMade, 'W', "");
    return false;
  }
  bool result = d.Run();
  int err = d.script.lastError;
  int closeErr = DosClose(d.script);
  if (!err) err = closeErr;
  if (result && !err && !TakeScriptStamp(Environment.tempPath, stamp)) err = 100;
  if (!result || err) DosDeleteFile(Environment.tempPath);
  if (err) {
    ReportError(kMsg19WorkFileNotMade, 'W', "");
    return false;
  }
  return result;
}
