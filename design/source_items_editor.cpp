/*
 * Pairs new items with old ones by number: the left window takes a number for each new item, the
 * right one lists the old design's names to look it up. The numbers are edited in a copy of
 * SourceItemMap, which goes back only when SHIFT+RETURN or the function key with letter J ends a
 * field; ESC drops it. The old design is read and its names stored before either window opens, so
 * a failure there returns with the map untouched. One loop then scrolls, edits a field and acts on
 * the key that ended it.
 */
#include "design/source_items_editor.h"

#include <algorithm>

#include "core/definition.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "design/design_state.h"
#include "entry/item_label.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

constexpr int kTop = 8, kBottom = 23, kRows = kBottom - kTop + 1;
constexpr int kOldLeft = 59, kOldRight = 78;

struct SourceEditor {
  uint16_t source[kMaxItems + 1] = {};
  ChainArray oldNames;  // cut to 16 bytes
  int oldCount = 0;
  int left = 18;
  int top = 1, current = 1;
  int oldTop = 1;

  // A name width beyond what the item-name editor makes (a design written by
  // hand) keeps the field inside its window.
  int FieldColumn() const { return std::min(left + Definition.nameWidth + 7, 54); }

  // Rows past the last item are drawn as blanks, and the padding to the full width wipes what a
  // longer line or a scroll left there.
  void DrawNew(int item) const {
    const size_t width = static_cast<size_t>(56 - left + 1);
    Text line = item <= Definition.itemCount ? ItemLabel(item) + std::to_string(source[item]) : "";
    line = CutText(line, width);
    line.resize(width, ' ');
    PutText(left, kTop + item - top, line);
  }
  void DrawOld(int item) const {
    Text line = item <= oldCount ? IntToText(item, 3) + ")" + GetChainText(oldNames[item]) : "";
    line.resize(kOldRight - kOldLeft + 1, ' ');
    PutText(kOldLeft, kTop + item - oldTop, line);
  }
};

// An old name as the narrow window shows it: 16 bytes, 15 when the 16th would be
// the first half of a character.
Text ShortName(const Text& name) { return CutText(name, 16); }

Text FieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyRollUp}, int{kKeyRollDown}, int{kKeyUp}, int{kKeyDown}, 5, 24})
    keys += KeyText(code) + '\xFF';
  return keys + kShiftEnterKeyText + '\xFF' + kFunctionKeyText;
}

}  // namespace

void EditSourceItems() {
  static SourceEditor e;  // 4 KB of chain heads: kept off the stack
  // The static object still holds the last visit's values. Overwriting its chain heads loses no
  // memory, because each path that fills them also frees them before it returns.
  e = SourceEditor();
  const int n = Definition.itemCount;
  if (n == 0) return;
  for (int i = 1; i <= kMaxItems; ++i) e.source[i] = SourceItemMap[i];

  // The old design is still the file on the disk.
  DesignImage old;
  int dosError = 0;
  DesignReadResult read = ReadDesignFile(Environment.targetPath, old, dosError);
  if (read != kDesignRead) {
    ReportError(kMsg8JobFailed, 'K', Environment.targetPath + (read == kDesignMalformed ? " の書式が正しくありません。" : " を読み込めません。"));
    return;
  }
  bool ok = true;
  for (int i = 1; i <= old.itemCount && ok; ++i) SetChainText(e.oldNames[i], ShortName(old.names[i - 1]), ok);
  if (!ok) {
    FreeChains(e.oldNames);
    ForgetChains(e.oldNames);
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  e.oldCount = old.itemCount;
  // From a name width of 29 on, the left edge gives way so that the field stays at column 54 and
  // its three columns end on the window's edge at 56: width 40 gives left 7, and 7 + 40 + 7 = 54.
  e.left = Definition.nameWidth < 29 ? 18 : std::max(47 - Definition.nameWidth, 2);

  OpenDesignWindow(e.left, kTop, 56, kBottom, " 新ファイル（元ﾌｧｲﾙの項目番号を指定）");
  OpenDesignWindow(kOldLeft, kTop, kOldRight, kBottom, " 元ﾌｧｲﾙ [R.UP][R.DN]");
  for (int r = 0; r < kRows; ++r) {
    e.DrawNew(e.top + r);
    e.DrawOld(e.oldTop + r);
  }
  const Text exits = FieldExitKeys();
  for (;;) {
    while (e.current < e.top) {
      ScrollDown(e.left, kTop, 56, kBottom, 1);
      --e.top;
      e.DrawNew(e.top);
    }
    while (e.current > e.top + kRows - 1) {
      ScrollUp(e.left, kTop, 56, kBottom, 1);
      ++e.top;
      e.DrawNew(e.top + kRows - 1);
    }
    const int row = kTop + e.current - e.top;
    Text keys;
    Text typed = InputField(e.FieldColumn(), row, std::to_string(e.source[e.current]), 3, 1, exits, keys);
    const Text key = keys.substr(0, 2);
    if (key == kEscKeyText) break;
    if (key == KeyText(kKeyRollUp) || key == KeyText(kKeyRollDown)) {
      // Stops once the last old name is on the bottom row: with 20 old items oldTop goes no
      // further than 5, as 5 + 15 is no longer below 20.
      if (key == KeyText(kKeyRollUp) && e.oldTop + kRows - 1 < e.oldCount) {
        ScrollUp(kOldLeft, kTop, kOldRight, kBottom, 1);
        ++e.oldTop;
        e.DrawOld(e.oldTop + kRows - 1);
      } else if (key == KeyText(kKeyRollDown) && e.oldTop > 1) {
        ScrollDown(kOldLeft, kTop, kOldRight, kBottom, 1);
        --e.oldTop;
        e.DrawOld(e.oldTop);
      }
      // A roll key does not store the typed number, so the row is drawn again from the copy.
      e.DrawNew(e.current);
      continue;
    }
    const int32_t value = IntValue(Trim(typed, false), 0);
    // Without the clamp a typed -1 would turn into 65535 in the unsigned element.
    e.source[e.current] = static_cast<uint16_t>(value < 0 ? 0 : value);
    e.DrawNew(e.current);
    if (key == kShiftEnterKeyText || (key == kFunctionKeyText && keys.size() > 2 && keys[2] == 'J')) {
      // Entries beyond the new design's last item are set to 0, whatever the map held there.
      for (int i = 1; i <= kMaxItems; ++i) SourceItemMap[i] = i <= n ? e.source[i] : 0;
      break;
    }
    if (key == KeyText(kKeyUp) || key == KeyText(5)) {
      if (e.current > 1) --e.current;
    } else if (key == KeyText(kKeyDown) || key == KeyText(24)) {
      if (e.current < n) ++e.current;
    }
  }
  CloseDesignWindow();
  CloseDesignWindow();
  FreeChains(e.oldNames);
  ForgetChains(e.oldNames);
}
