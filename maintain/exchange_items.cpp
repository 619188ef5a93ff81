/*
 * Lets the user mark the items that take part in an export or import, and keeps the last CSV path
 * and range as one text. ChooseExchangeItems fills the caller's flags from the item rules, then
 * loops over keys: each key moves the current item or changes flag bits, and the lines are redrawn
 * from the flags. ChoiceList holds only the view (mode, first visible item, rows) and points at
 * those flags. Items count from 1, so entry 0 of the flags is not used for an item.
 */
#include "maintain/exchange_items.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/rule_line.h"
#include "entry/item_label.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kListLeft = 10, kListRight = 72, kListTop = 14;
constexpr int kListWidth = kListRight - kListLeft + 1;

struct ChoiceList {
  int mode = 0;
  ExchangeFlags* flags = nullptr;
  int count = 0;
  int top = 1;
  int rows = 0;
  int bottom = 0;  // the window's last row, drawn underlined
};

Text Marks(const ChoiceList& list, int item) {
  uint8_t f = (*list.flags)[item];
  bool chosen = f & kCsvChosen;
  if (list.mode != kExchangeCsvExport) return chosen ? "○" : "×";
  return Text(f & kCsvTextType ? "文字型" : "数値型") + (chosen ? " ○ " : " × ");
}

// The label is cut where a long name would push the marks past the window.
Text Label(const ChoiceList& list, int item) {
  // Of the 63 cells, the CSV export's marks take 10 and leave 53 for the label; the other modes
  // use 2 and leave 61. Both states of a mark have the same width, so switching one does not move
  // the marks.
  return CutText(ItemLabel(item), kListWidth - Marks(list, item).size());
}

void DrawLine(const ChoiceList& list, int item) {
  int row = kListTop + item - list.top;
  Text line = Label(list, item) + Marks(list, item);
  // Relies on Label having cut the name: a line longer than kListWidth would make this unsigned
  // difference wrap to a huge count.
  line.append(kListWidth - line.size(), ' ');
  PutText(kListLeft, row, line);
}

void DrawVisible(const ChoiceList& list) {
  for (int r = 0; r < list.rows; ++r) {
    int item = list.top + r;
    if (item <= list.count) DrawLine(list, item);
    else PutText(kListLeft, kListTop + r, Text(kListWidth, ' '));
  }
}

// The marks of the current line stand out while a key is awaited; afterwards
// they take the window's own attribute again (underlined on its last row).
void MarkCurrent(const ChoiceList& list, int item, bool on) {
  int row = kListTop + item - list.top;
  int x = kListLeft + static_cast<int>(Label(list, item).size());
  int x2 = x + static_cast<int>(Marks(list, item).size()) - 1;
  bool last = row == list.bottom;
  int attr = on ? colourSlot[6] + (last ? 8 : 0) : (last ? colourSlot[4] : colourSlot[2]);
  FillAttr(x, row, x2, row, attr);
}

}  // namespace

void ChooseExchangeItems(int mode, ExchangeFlags& flags, bool& ok) {
  ok = false;
  const int n = Definition.itemCount;
  flags.fill(0);
  // The text export ignores the rules' CSV flags and starts with nothing chosen.
  if (mode != kExchangeTextExport)
    for (int i = 1; i <= n; ++i) flags[i] = static_cast<uint8_t>(RuleCsvFlags(GetChainText(Definition.itemRules[i])));
  ShowKeyGuide(mode == kExchangeCsvExport ? 10 : mode == kExchangeCsvImport ? 13 : 14, 1);

  ChoiceList list;
  list.mode = mode;
  list.flags = &flags;
  list.count = n;
  list.bottom = screenRows - 3;
  // The list fills the window from row 14 to its last row: with 25 screen rows that is 14 to 22,
  // so 9 items.
  list.rows = list.bottom - kListTop + 1;
  SaveRect(kListLeft, kListTop, kListRight, list.bottom);
  OpenWindow(kListLeft, kListTop, kListRight, list.bottom, "", "", 1);
  PushPanel(kListLeft, kListTop, kListRight, list.bottom);
  DrawVisible(list);

  const bool allKeys = mode != kExchangeCsvImport;
  const bool typeKeys = mode == kExchangeCsvExport;
  int cur = 1;
  for (;;) {
    if (n > 0) MarkCurrent(list, cur, true);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();
    if (n > 0) MarkCurrent(list, cur, false);

    // The keys have been changing the caller's flags directly, and ESC does not put them back: ok
    // stays false, and the caller must not use the flags then.
    if (code == 27 && ch == 27) break;
    if (code == kKeyF10 || keyText == kShiftEnterKeyText) {
      ok = true;
      break;
    }
    bool changed = false;
    if (code == kKeyUp || code == 5) {
      if (cur > 1) --cur;
    } else if (code == kKeyDown || code == 24) {
      if (cur < n) ++cur;
    } else if (n > 0 && code == kKeyF1) {
      flags[cur] |= kCsvChosen;
      changed = true;
    } else if (n > 0 && code == kKeyF1 + 1) {
      flags[cur] &= ~kCsvChosen;
      changed = true;
    } else if (n > 0 && typeKeys && code == kKeyF1 + 3) {
      flags[cur] |= kCsvTextType;
      changed = true;
    } else if (n > 0 && typeKeys && code == kKeyF1 + 4) {
      flags[cur] &= ~kCsvTextType;
      changed = true;
    } else if (allKeys && (code == kKeyF1 + 5 || code == kKeyF1 + 6)) {
      for (int i = 1; i <= n; ++i) {
        if (code == kKeyF1 + 5) flags[i] |= kCsvChosen;
        else flags[i] &= ~kCsvChosen;
      }
      DrawVisible(list);
    }
    // The line is redrawn before the current item moves on, so that repeating one key marks a run
    // of items.
    if (changed) {
      DrawLine(list, cur);
      if (cur < n) ++cur;
    }
    // The list follows the current item one line at a time.
    if (n > 0 && (cur < list.top || cur >= list.top + list.rows)) {
      // With 9 rows and top at 1, moving to item 10 gives top 2; moving up past the first row
      // makes the current item the top one.
      list.top = cur < list.top ? cur : cur - list.rows + 1;
      DrawVisible(list);
    }
  }

  ShowKeyGuide(0, 1);
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

void ReadLastCsvExchange(Text& path, int32_t& first, int32_t& last) {
  const Text& s = Definition.lastCsvExchange;
  if (s.empty()) {
    // Without a remembered exchange the proposal is the set's own name with .CSV and the whole
    // range, so recordCount must be up to date by now.
    path = ReplaceExtension(Environment.targetPath, ".CSV");
    first = 1;
    last = recordCount;
    return;
  }
  // The text is path, 01, first, 02, last, as CsvExchangeText writes it. If 01 is not there the
  // whole text is the path, and without 02 last becomes 0.
  size_t a = s.find('\x01');
  path = s.substr(0, a);
  Text rest = a == Text::npos ? Text() : s.substr(a + 1);
  size_t b = rest.find('\x02');
  first = IntValue(rest.substr(0, b), 0);
  last = b == Text::npos ? 0 : IntValue(rest.substr(b + 1), 0);
}

Text CsvExchangeText(const Text& path, int32_t first, int32_t last) {
  // The cut at 255 bytes takes from the end, so an overlong path costs the range numbers first.
  return CutText(path + '\x01' + std::to_string(first) + '\x02' + std::to_string(last), 255);
}

int ChosenCount(const ExchangeFlags& flags, int itemCount) {
  int count = 0;
  for (int i = 1; i <= itemCount; ++i)
    if (flags[i] & kCsvChosen) ++count;
  return count;
}

int LastChosen(const ExchangeFlags& flags, int itemCount) {
  for (int i = itemCount; i >= 1; --i)
    if (flags[i] & kCsvChosen) return i;
  return 0;
}
