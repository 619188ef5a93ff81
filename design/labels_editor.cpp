/*
 * Edits value labels on two levels, each with its own working copy. EditValueLabels shows the
 * items and works on a copy of designLabels; RETURN hands one item's labels to EditItemLabels,
 * which edits them as lines and writes them back only after KeptLabels accepts them. Labels kept
 * there are still in the list's copy, and reach designLabels when the list itself ends with
 * SHIFT+RETURN or f･10. Both lists share ScrollToCurrent, which keeps the current entry visible by
 * moving top.
 */
#include "design/labels_editor.h"

#include <algorithm>

#include "core/definition.h"
#include "design/design_labels.h"
#include "design/design_state.h"
#include "entry/item_label.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

constexpr int kHelpPage = 89;

// The item list: as the rule editors lay theirs out.
constexpr int kListLeft = 12, kListTop = 10, kListRight = 75, kListBottom = 23;
// Rows 10 to 23 make 14 items a page, which is also the step of the roll keys.
constexpr int kListRows = kListBottom - kListTop + 1;

// An item's labels: a heading row, then one code a row.
constexpr int kLeft = 8, kTop = 8, kRight = 75, kBottom = 23;
constexpr int kFirstRow = kTop + 1, kRows = kBottom - kFirstRow + 1;
// These columns must match the row DrawLine builds: three digits and ") " put the code at 8 + 5 =
// 13, and " : " puts the label three columns after the code's last one. Otherwise the input field
// would open beside the text it edits.
constexpr int kCodeColumn = kLeft + 5, kLabelColumn = kCodeColumn + static_cast<int>(kLabelCodeBytes) + 3;

bool IsUp(int code) { return code == kKeyUp || code == 5; }
bool IsDown(int code) { return code == kKeyDown || code == 24; }

Text FieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyUp}, int{kKeyDown}, 5, 24}) keys += KeyText(code) + '\xFF';
  return keys + kShiftEnterKeyText + '\xFF' + kFunctionKeyText;
}

// One row of a list, cut to the columns x1..x2 and padded with blanks over them.
void PutRow(int x1, int x2, int y, const Text& text) {
  Text row = CutText(text, static_cast<size_t>(x2 - x1 + 1));
  row.resize(static_cast<size_t>(x2 - x1 + 1), ' ');
  PutText(x1, y, row);
}

// A list of one entry a row in the rows y1..y2, scrolled a row at a time until
// the current entry is in view; draw(entry) writes the entry that comes in.
template <class Draw>
void ScrollToCurrent(int x1, int y1, int x2, int y2, int& top, int current, Draw draw) {
  const int rows = y2 - y1 + 1;
  // top changes before draw is called, because draw works out its row from top. In the labels'
  // window of 15 rows with top 0, entry 15 needs one scroll: top becomes 1 and entry 15 is drawn
  // on the last row.
  while (current < top) {
    ScrollDown(x1, y1, x2, y2, 1);
    --top;
    draw(top);
  }
  while (current > top + rows - 1) {
    ScrollUp(x1, y1, x2, y2, 1);
    ++top;
    draw(top + rows - 1);
  }
}

Text Summary(const std::vector<ValueLabel>& labels) {
  if (labels.empty()) return "";
  Text s = IntToText(static_cast<int64_t>(labels.size()), 3) + " 件 ";
  for (const ValueLabel& l : labels) s += " " + l.code + "=" + l.label;
  return s;
}

// ---- One item's labels ---------------------------------------------------------

struct ItemEditor {
  int item = 0;
  std::vector<ValueLabel> lines;   // the last one is always an empty line to add to
  int top = 0, current = 0;
  bool onLabel = false;

  int Row(int line) const { return kFirstRow + line - top; }

  // Adds an empty line when the last one has a code or a label. A list that has reached
  // kLabelsPerItem gets none, so its last line can be a filled one.
  void KeepEmptyLast() {
    if ((lines.empty() || !lines.back().code.empty() || !lines.back().label.empty()) && lines.size() < kLabelsPerItem)
      lines.push_back({});
  }
  void DrawLine(int line) const {
    Text row;
    if (line < static_cast<int>(lines.size())) {
      const ValueLabel& l = lines[static_cast<size_t>(line)];
      Text code = l.code;
      code.resize(kLabelCodeBytes, ' ');
      row = IntToText(line + 1, 3) + ") " + code + " : " + l.label;
    }
    PutRow(kLeft, kRight, Row(line), row);
  }
  void DrawAll() const {
    for (int r = 0; r < kRows; ++r) DrawLine(top + r);
  }
  void BringIntoView() {
    ScrollToCurrent(kLeft, kFirstRow, kRight, kBottom, top, current, [this](int line) { DrawLine(line); });
  }
};

// True when the labels were kept (into labels).
bool EditItemLabels(int item, std::vector<ValueLabel>& labels) {
  ShowKeyGuide(2, 1);
  const Text title = " ラベル : 項目 " + IntToText(item, 0) + ")" + CutText(GetChainText(Definition.itemNames[item]), 20) +
                     "  終了は [SHIFT][" + "\x86\xBA" + "] / [f･10] ";
  OpenDesignWindow(kLeft, kTop, kRight, kBottom, title);
  PutText(kLeft, kTop, " No. コード" + Text(kLabelCodeBytes - 3, ' ') + "ラベル (コードの名前)");
  ItemEditor e;
  e.item = item;
  e.lines = labels;
  e.KeepEmptyLast();
  e.DrawAll();
  const Text exits = FieldExitKeys();
  bool kept = false;
  for (;;) {
    e.BringIntoView();
    e.DrawLine(e.current);
    // This reference holds only until the vector changes: erase, insert and push_back below can
    // move the lines, so the branches after them must index e.lines again.
    ValueLabel& line = e.lines[static_cast<size_t>(e.current)];
    Text keys;
    const int row = e.Row(e.current);
    Text typed = e.onLabel ? InputField(kLabelColumn, row, line.label, static_cast<int>(kLabelTextBytes), 1, exits, keys)
                           : InputField(kCodeColumn, row, line.code, static_cast<int>(kLabelCodeBytes), 1, exits, keys);
    // The first two characters name the key that ended the field; after a function key the third
    // is its letter.
    const Text key = keys.substr(0, 2);
    const char letter = keys.size() > 2 ? keys[2] : 0;
    if (key == kEscKeyText) break;
    // A code keeps its blanks in front (an answer can begin with one); the blanks
    // after it the field cannot show.
    if (e.onLabel) line.label = CutText(typed, kLabelTextBytes);
    else line.code = CutText(typed, kLabelCodeBytes);
    e.DrawLine(e.current);
    const int last = static_cast<int>(e.lines.size()) - 1;
    if (key == kShiftEnterKeyText || (key == kFunctionKeyText && letter == 'J')) {
      std::vector<ValueLabel> result;
      Text repeated;
      // The check fills a separate result, so a refused list leaves labels as they were. The lines
      // stay as typed and the loop goes on, for the user to change the repeated code.
      if (KeptLabels(e.lines, result, repeated)) {
        labels = result;
        kept = true;
        break;
      }
      char mode = 'W';
      AskKey("コード " + repeated + " が 2 回あります。", mode);
      continue;
    }
    if (key == kFunctionKeyText && letter == 'A') {   // F1: the line goes
      if (e.current < last || !e.lines[static_cast<size_t>(e.current)].code.empty()) {
        e.lines.erase(e.lines.begin() + e.current);
        e.KeepEmptyLast();
        // The line taken out may have been the last, with an empty one before it that needs no
        // other after it. With three lines and current 2, two remain and current becomes 1;
        // without this the next pass would read behind the end.
        if (e.current > static_cast<int>(e.lines.size()) - 1) e.current = static_cast<int>(e.lines.size()) - 1;
      }
      e.onLabel = false;
      e.DrawAll();
    } else if (key == kFunctionKeyText && letter == 'B') {   // F2: an empty line before it
      if (e.lines.size() < kLabelsPerItem) {
        e.lines.insert(e.lines.begin() + e.current, ValueLabel{});
        e.onLabel = false;
        e.DrawAll();
      } else {
        Beep(50);
      }
    } else if (key == KeyText(kKeyUp) || key == KeyText(5)) {
      if (e.current > 0) --e.current;
    } else if (key == KeyText(kKeyDown) || key == KeyText(24)) {
      if (e.current < last) ++e.current;
      e.KeepEmptyLast();
    } else if (key == kEnterKeyText) {
      // RETURN walks code, label, the next line's code.
      if (!e.onLabel) {
        e.onLabel = true;
      } else {
        e.onLabel = false;
        e.KeepEmptyLast();
        // The empty line is added before the move, so RETURN on a newly filled last line has
        // somewhere to go: with three filled lines and current 2, a fourth is added and current
        // becomes 3. On an empty last line, or in a full list, the cursor goes back to the code of
        // the same line.
        if (e.current < static_cast<int>(e.lines.size()) - 1) ++e.current;
      }
    }
  }
  CloseDesignWindow();
  ShowKeyGuide(6, 1);
  return kept;
}

// ---- The item list --------------------------------------------------------------

struct ItemList {
  const ValueLabels* labels = nullptr;
  int top = 1, current = 1;

  int Row(int item) const { return kListTop + item - top; }
  void DrawLine(int item) const {
    Text line;
    // Rows below the last item stay blank; labels has no part in them.
    if (item <= Definition.itemCount) line = ItemLabel(item) + Summary(labels->item[static_cast<size_t>(item)]);
    PutRow(kListLeft, kListRight, Row(item), line);
  }
  void DrawAll() const {
    for (int r = 0; r < kListRows; ++r) DrawLine(top + r);
  }
  void BringIntoView() {
    ScrollToCurrent(kListLeft, kListTop, kListRight, kListBottom, top, current, [this](int item) { DrawLine(item); });
  }
};

}  // namespace

// Compares each code with those already kept, blanks included, so " 1" and "1" count as two codes.
// For 1, an empty code, 2 and 1 it returns false with repeated "1", and kept then holds the lines
// found so far, 1 and 2; a caller must not use kept after false.
bool KeptLabels(const std::vector<ValueLabel>& lines, std::vector<ValueLabel>& kept, Text& repeated) {
  kept.clear();
  for (const ValueLabel& l : lines) {
    if (Trim(l.code, false).empty()) continue;
    for (const ValueLabel& k : kept)
      if (k.code == l.code) {
        repeated = l.code;
        return false;
      }
    kept.push_back(l);
  }
  return true;
}

void EditValueLabels() {
  const int n = Definition.itemCount;
  helpPage = kHelpPage;
  if (n == 0) return;
  // Labels the change could not read would be written over by the ones edited here.
  if (designLabelsKept) {
    AskKey("ラベルのファイルが読めないので、ラベルは変えられません。");
    return;
  }
  ShowKeyGuide(6, 1);
  OpenDesignWindow(kListLeft, kListTop, kListRight, kListBottom,
                   " ラベル  [RETURN]:項目のラベル  終了は [SHIFT][" + Text("\x86\xBA") + "] / [f･10] ");
  static ValueLabels work;   // 12 KB of item slots: kept off the stack
  // The static copy still holds the labels of the last call, so it is filled afresh each time.
  work = designLabels;
  ItemList list;
  list.labels = &work;
  list.DrawAll();
  for (;;) {
    helpPage = kHelpPage;
    list.BringIntoView();
    list.DrawLine(list.current);
    GotoXY(kListLeft + Definition.nameWidth + 7, list.Row(list.current));
    const int shape = CursorShape();
    SetCursorShape(1);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();   // a function key's letter
    SetCursorShape(shape);
    if (keyText == kShiftEnterKeyText || code == kKeyF10) {
      designLabels = work;
      break;
    }
    if (keyText == kEscKeyText) {
      // With nothing changed ESC leaves at once; otherwise a refusal returns to the list with the
      // changes still in work.
      if (work == designLabels || ConfirmYes("ラベルの変更を取り消しますか ? (y/n) ")) break;
      continue;
    }
    if (IsUp(code) && list.current > 1) --list.current;
    if (IsDown(code) && list.current < n) ++list.current;
    // A page can end short at either end of the list: with 20 items, ROLL UP from item 10 goes to
    // 20, not 24, and ROLL DOWN from 10 goes to 1.
    if (code == kKeyRollUp) list.current = std::min(n, list.current + kListRows);
    if (code == kKeyRollDown) list.current = std::max(1, list.current - kListRows);
    if (keyText == kEnterKeyText) {
      // The result is not needed: the labels in work are replaced only when the item's editor kept
      // them.
      EditItemLabels(list.current, work.item[static_cast<size_t>(list.current)]);
      helpPage = kHelpPage;
    }
  }
  CloseDesignWindow();
  ShowKeyGuide(0, 1);
}
