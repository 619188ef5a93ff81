/*
 * Runs the screen on which item names are typed and items are deleted or inserted. One loop
 * scrolls the current item into view, reads its name with DesignField, stores it in an
 * ItemListCopy and then acts on the key that ended the field. The Definition changes only through
 * CommitItemList, on SHIFT+RETURN or f･10; ESC and a failed allocation leave the loop without it.
 * Once the window is open, each way out passes the same closing steps, which free what the copy
 * holds.
 */
#include "design/item_names_editor.h"

#include "core/error_report.h"
#include "core/rule_line.h"
#include "design/design_state.h"
#include "design/item_list.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

constexpr int kLeft = 14, kTop = 10, kRight = 65, kBottom = 23;
constexpr int kRows = kBottom - kTop + 1;
// NumberLabel takes six columns, four for the number and two for "] ", so the field starts at
// kLeft + 6 = 20. With 44 columns it ends at 63, inside kRight.
constexpr int kFieldColumn = 20, kFieldWidth = 44;

Text NumberLabel(int item) { return IntToText(item, 4) + "] "; }

void DrawRow(const ItemListCopy& copy, int item, int row) {
  Text line;
  if (item <= kMaxItems) line = NumberLabel(item) + CutText(GetChainText(copy.names[item]), kFieldWidth);
  line.resize(kRight - kLeft + 1, ' ');
  PutText(kLeft, row, line);
}

void DrawList(const ItemListCopy& copy, int top) {
  for (int r = 0; r < kRows; ++r) DrawRow(copy, top + r, kTop + r);
}

Text FieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyUp}, int{kKeyDown}, 5, 24}) keys += KeyText(code) + '\xFF';
  return keys + kShiftEnterKeyText + '\xFF' + kFunctionKeyText;
}

// The name typed for the item goes into the copy; an item that has no rule line
// yet gets the default one with it. False when the heap ran out.
bool StoreName(ItemListCopy& copy, int item, const Text& name) {
  bool ok = true;
  SetChainText(copy.names[item], name, ok);
  if (ok && !copy.rules[item].head) SetChainText(copy.rules[item], DefaultRuleLine(false), ok);
  return ok;
}

}  // namespace

void EditItemNames() {
  helpPage = kHelp23ItemNames;
  ShowKeyGuide(2, 1);
  static ItemListCopy copy;  // 9 KB: kept off the stack
  copy = ItemListCopy();
  ShowWorking();
  bool copied = CopyItemList(copy);
  EndWorking(0);
  if (!copied) {
    ReportError(kMsg13NoMemory, 'K', "");
    ShowKeyGuide(0, 1);
    return;
  }
  OpenDesignWindow(kLeft, kTop, kRight, kBottom, Text(" 項目名入力   終了は [SHIFT][<") + "\x86\xBA" + "] / [f･10] ");
  const Text exits = FieldExitKeys();
  int top = 1, cur = 1;
  DrawList(copy, top);
  for (;;) {
    // Going down from item 512 makes cur 513; it is brought back here, before the name is read
    // from the copy.
    if (cur > kMaxItems) cur = kMaxItems;
    while (cur < top) {
      ScrollDown(kLeft, kTop, kRight, kBottom, 1);
      --top;
      DrawRow(copy, top, kTop);
    }
    while (cur > top + kRows - 1) {
      ScrollUp(kLeft, kTop, kRight, kBottom, 1);
      ++top;
      DrawRow(copy, top + kRows - 1, kBottom);
    }
    const int row = kTop + cur - top;
    PutText(kLeft, row, NumberLabel(cur));
    Text keys;
    Text typed = DesignField(kFieldColumn, row, GetChainText(copy.names[cur]), kFieldWidth, 1, exits, keys);
    const Text key = keys.substr(0, 2);
    const char letter = keys.size() > 2 ? keys[2] : 0;
    if (key == kEscKeyText) break;
    // The name is stored before the key is acted on, so a deletion, insertion or commit below
    // works on what was just typed. ESC has already left the loop, its text unused.
    if (!StoreName(copy, cur, typed)) {
      ReportError(kMsg13NoMemory, 'K', "");
      break;
    }
    if (key == KeyText(kKeyUp) || key == KeyText(5)) {
      if (cur > 1) --cur;
    } else if (key == KeyText(kKeyDown) || key == KeyText(24) || key == kEnterKeyText) {
      // An item whose name chain has no head holds the cursor: Down and RETURN do not go past it.
      if (copy.names[cur].head) ++cur;
    } else if (key == kShiftEnterKeyText || (key == kFunctionKeyText && letter == 'J')) {
      CommitItemList(copy);
      break;
    } else if (key == kFunctionKeyText && letter == 'A') {
      ShowWorking();
      DeleteListItem(copy, cur);
      EndWorking(0);
      // The items from cur on have changed their numbers, so one row would not be enough.
      DrawList(copy, top);
    } else if (key == kFunctionKeyText && letter == 'B') {
      ShowWorking();
      bool inserted = InsertListItem(copy, cur);
      EndWorking(0);
      if (!inserted) {
        ReportError(kMsg13NoMemory, 'K', "");
        break;
      }
      DrawList(copy, top);
    }
  }
  FreeItemList(copy);
  CloseDesignWindow();
  ShowKeyGuide(0, 1);
}
