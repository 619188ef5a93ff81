/*
 * Asks for the settings of a simple tabulation: the method with its parameters, the items, and the
 * go-ahead. ChooseMethod, ChooseItems and ConfirmStart each return false when the run is to be
 * given up. The choice of items lives in the flags of ItemSelection, indexed from 1, which
 * ChosenItems turns into an ascending list. ConfirmStart places its prompt by the cursor, which
 * ChooseItems leaves behind the list of chosen numbers.
 */
#include "tabulate/simple_setup.h"

#include "core/definition.h"
#include "core/environment.h"
#include "entry/item_label.h"
#include "tabulate/number_rule.h"
#include "tabulate/tabulation_setup.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

std::vector<int> ChosenItems(const ItemSelection& selection) {
  std::vector<int> items;
  for (int i = 1; i <= Definition.itemCount; ++i)
    if (selection.flag[i] == 1) items.push_back(i);
  return items;
}

size_t ChainReserve() { return 16 * (static_cast<size_t>(Definition.itemCount) + 1); }

bool ReadClassText(const Text& typed, double& width, double& base) {
  int p = FindFrom("/", typed, 1);
  // Positions count from 1. In "5/10" p is 2, so the width is "5" and the base "10". Without a
  // slash, 20 lies beyond the 16 characters the field takes, so the whole text is the width and
  // the base is empty.
  if (p == 0) p = 20;
  Text widthText = typed.substr(0, static_cast<size_t>(p - 1));
  Text baseText = static_cast<size_t>(p) < typed.size() ? typed.substr(static_cast<size_t>(p)) : Text();
  // A base that is missing or unreadable counts as 0, while an unreadable or zero width refuses
  // the entry.
  if (!ReadNumber(baseText, base)) base = 0;
  return ReadNumber(widthText, width) && width != 0;
}

bool ChooseMethod(MethodSettings& settings) {
  settings.method = MethodSplit;
  PutText(7, 7, "集計方法 ");
  int cur = 1;
  Text key;
  ListSelect(16, 7, "1)１字分解 2)１字順位 3)無加工 4)数値:階級化 5)合計平均", cur, "", key);
  if (EndedWithEsc(key)) return false;
  // The position in the list is stored as the method itself, so the order of the entries must
  // agree with the method constants.
  settings.method = static_cast<int16_t>(cur);
  if (settings.method == MethodClass) {
    helpPage = kHelp41Classes;
    GotoXY(16, 7);
    SetAttr(colourSlot[2]);
    ConsoleWrite(" 数値:階級化処理  いくら刻み(/Base) ? " + RepeatChar(20, ' '));
    Text typed = InputField(54, 7, "", 16, 0, "", key);
    if (EndedWithEsc(key)) return false;
    if (ReadClassText(typed, settings.classWidth, settings.classBase)) return true;
    // The run ends here; without a word the user would not know why.
    char mode = 'W';
    AskKey("階級の刻みが正しくありません。", mode);
    return false;
  }
  if (settings.method == MethodMean) {
    helpPage = kHelp42Statistics;
    settings.nullHandling = 1;
    GotoXY(16, 7);
    SetAttr(colourSlot[2]);
    ConsoleWrite(" 数値:合計平均  " + RepeatChar(40, ' '));
    int null = 1;
    ListSelect(31, 7, "1)null=無効  2)null=0", null, "", key);
    if (EndedWithEsc(key)) return false;
    settings.nullHandling = static_cast<int16_t>(null);
  }
  return true;
}

namespace {

const Text kChoiceMark = "○";
const Text kNoChoiceMark = "×";

// An entry never runs past column 80 into the next row, however long the names.
void DrawEntry(const ItemSelection& selection, int item, int row) {
  uint8_t f = selection.flag[item];
  Text mark = f == 1 ? kChoiceMark : f == 0 ? kNoChoiceMark : Text("　");
  PutText(15, row, CutText(ItemLabel(item) + mark, 66));
}

void PutCursorOnMark(int row) {
  // The column follows the length of the item names and stops at 79, as the entry text is cut too.
  int x = 22 + Definition.nameWidth;
  GotoXY(x > 79 ? 79 : x, row);
}

// The chosen numbers after "集計項目", as far as rows 13 to screenRows - 7 hold them.
void ListChosen(const ItemSelection& selection) {
  GotoXY(16, 13);
  SetAttr(colourSlot[2]);
  for (int i = 1; i <= Definition.itemCount; ++i) {
    if (selection.flag[i] != 1) continue;
    int x = WhereX(), y = WhereY();
    // Wrapping sets x to 16, and the comma below is written only beyond that column, so no row
    // begins with one.
    if (x > 68) {
      GotoXY(16, y + 1);
      x = 16;
    }
    if (x > 60 && y > screenRows - 7) {
      ConsoleWrite(" & more");
      // The cursor goes back to where the note began, so each further chosen item comes to this
      // branch again and writes the same note in the same place.
      GotoXY(x, y);
    } else {
      if (x > 16) ConsoleWrite(",");
      ConsoleWrite(IntToText(i, 0));
    }
  }
}

}  // namespace

bool ChooseItems(ItemSelection& selection) {
  helpPage = kHelp45Items;
  PutText(7, 13, "集計項目");
  int count = Definition.itemCount;
  // All 512 flags are cleared, not only those up to count, so no choice from a definition with
  // more items remains.
  for (int i = 1; i <= 512; ++i) selection.flag[i] = 0;
  ShowKeyGuide(11, 1);
  const int x1 = 15, y1 = 8, x2 = 72, y2 = screenRows - 3;
  // Must equal y2 - y1 + 1: with 25 screen rows the window runs from 8 to 22 and holds 15 entries.
  const int page = screenRows - 10;
  SaveRect(x1, y1, x2, y2);
  OpenWindow(x1, y1, x2, y2, " 集計する項目を指定してください ", "", 1);
  PushPanel(x1, y1, x2, y2);
  for (int i = 1; i <= page && i <= count; ++i) DrawEntry(selection, i, y1 + i - 1);
  int current = 1, top = 1;
  SetCursorShape(1);
  bool escaped = false;
  // With no items the loop is skipped and the method ends in false.
  for (bool done = count < 1; !done;) {
    int row = y1 + current - top;
    if (row < y1) {
      --top;
      ++row;
      ScrollDown(x1, y1, x2, y2, 1);
    }
    // One key moves the choice by one item at most, so one scrolled row is enough. With 15
    // entries, item 16 and top 1 give row 23; top becomes 2 and the row 22.
    if (row > y2) {
      ++top;
      --row;
      ScrollUp(x1, y1, x2, y2, 1);
    }
    DrawEntry(selection, current, row);
    PutCursorOnMark(row);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();
    switch (code) {
      case kKeyUp:
      case 5:
        if (current > 1) --current;
        break;
      case kKeyDown:
      case 24:
        if (current < count) ++current;
        break;
      case 27:
        escaped = done = true;
        break;
      case kKeyF1:
      case kKeyF1 + 1:
        // After marking, the cursor moves on, so holding the key marks a run of items.
        selection.flag[current] = code == kKeyF1 ? 1 : 0;
        DrawEntry(selection, current, row);
        if (current < count) ++current;
        break;
      case kKeyF1 + 5:
      case kKeyF1 + 6:
        for (int i = 1; i <= count; ++i) selection.flag[i] = code == kKeyF1 + 5 ? 1 : 0;
        // Flags change for all items, but only the entries now in the window are drawn; the others
        // are drawn when they scroll in.
        for (int i = top; i < top + page && i <= count; ++i) DrawEntry(selection, i, y1 + i - top);
        break;
      case kKeyF10:
      case kKeyShift + 13:
        done = true;
        break;
      default:
        break;
    }
  }
  PopPanel();
  RestoreRect();
  RepaintPanels();
  ShowKeyGuide(0, 1);
  // The flags keep what was marked before ESC, so the caller must go by the result and not by
  // them.
  if (escaped) return false;
  // The list begins in row 13, which the window covered, so it can be written only after the
  // window is gone.
  ListChosen(selection);
  for (int i = 1; i <= count; ++i)
    if (selection.flag[i] == 1) return true;
  return false;
}

bool ConfirmStart() {
  helpPage = kHelp39SimpleTabulation;
  // Two rows below the list of chosen numbers, however many rows it took; the cursor must not be
  // moved in between.
  int row = WhereY() + 2;
  PutText(7, row, "集計を開始します。");
  if (outputTarget == 1) {
    PutText(25, row, "プリンターを確認して、");
  } else if (outputTarget == 2 || outputTarget == 3) {
    // The drive of the result file: it is where the output goes, also when the
    // user typed another drive than the data directory's.
    PutText(25, row, resultPath.substr(0, 1) + " ドライブを確認して、");
  } else {
    PutText(25, row, "ﾌﾟﾘﾝﾀｰとﾄﾞﾗｲﾌﾞを確認、");
  }
  PutText(47, row, "Hit Any Key ");
  GotoXY(59, row);
  SetCursorShape(1);
  uint8_t key = WaitKey();
  SetCursorShape(0);
  if (key == 27) return false;
  PutText(7, row, "中止する時は [ESC] を押した後しばらく待って下さい  ");
  return true;
}
