/*
 * Shows two values for each item and lets the user pick one of them, as a modal screen that
 * returns true when confirmed. The picks are made directly in the caller's list, and a copy taken
 * at the start is put back on ESC. Each pass of the loop adjusts the first item shown, redraws all
 * rows, places the cursor on the chosen value and handles one key. What the window covers is saved
 * before it opens and restored at the end.
 */
#include "entry/item_choice.h"

#include <algorithm>

#include "core/definition.h"
#include "entry/item_label.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kLeft = 2, kRight = 79, kTop = 3, kHeadingRow = 4, kFirstRow = 6;

int Bottom() { return screenRows - 2; }
// Two rows for each item: the first value, the second under it.
int ItemsShown() { return std::max(1, (Bottom() - 1 - kFirstRow + 1) / 2); }

// Where the values start: after the item's label, or further left for a name
// width that would leave no room.
int ValueColumn() { return std::min(kLeft + 1 + Definition.nameWidth + 7, 40); }

void DrawChoice(const ItemChoiceScreen& screen, const ItemChoice& c, int row, bool current) {
  const int col = ValueColumn();
  FillChar(kLeft + 1, row, kRight - 1, row + 1, 32);
  FillAttr(kLeft + 1, row, kRight - 1, row + 1, colourSlot[0]);
  // The label is cut where the values start, so a long name cannot run into them: at the limit of
  // column 40 it keeps 37 columns.
  PutText(kLeft + 1, row, CutText(ItemLabel(c.item), static_cast<size_t>(col - kLeft - 1)));
  const size_t width = static_cast<size_t>(kRight - 1 - col + 1);
  for (int k = 0; k < 2; ++k) {
    // True for exactly one of the two rows: with takeSecond false it is row 0, with takeSecond
    // true row 1.
    const bool chosen = (k == 1) == c.takeSecond;
    const Text line = Text(chosen ? "●" : "○") + " " + (k == 0 ? screen.firstTag : screen.secondTag) + " " +
                      (k == 0 ? c.first : c.second);
    if (current && chosen) FillAttr(col, row + k, kRight - 1, row + k, colourSlot[6]);
    PutText(col, row + k, CutText(line, width));
  }
}

void DrawAll(const ItemChoiceScreen& screen, const std::vector<ItemChoice>& choices, int top, int cur) {
  FillChar(kLeft + 1, kFirstRow, kRight - 1, Bottom() - 1, 32);
  for (int i = top; i < static_cast<int>(choices.size()) && i < top + ItemsShown(); ++i)
    DrawChoice(screen, choices[static_cast<size_t>(i)], kFirstRow + 2 * (i - top), i == cur);
  // More items above or below the rows shown.
  if (top > 0) PutText(kRight - 3, kFirstRow - 1, "↑");
  else PutText(kRight - 3, kFirstRow - 1, "  ");
  // Needs no blank counterpart like the upper arrow: this row lies in the area cleared at the
  // start, the upper arrow's row does not.
  if (top + ItemsShown() < static_cast<int>(choices.size())) PutText(kRight - 3, Bottom() - 1, "↓");
}

}  // namespace

bool ChooseItemValues(const ItemChoiceScreen& screen, std::vector<ItemChoice>& choices) {
  const std::vector<ItemChoice> given = choices;
  const int bottom = Bottom();
  SaveRect(kLeft, kTop, kRight, bottom);
  OpenWindow(kLeft, kTop, kRight, bottom, screen.title, "", 1);
  PushPanel(kLeft, kTop, kRight, bottom);
  PutText(kLeft + 2, kHeadingRow, CutText(screen.heading, static_cast<size_t>(kRight - kLeft - 3)));
  ClearRows(screenRows - 1, 1);
  PutText(1, screenRows - 1, CutText(screen.guide, 79));

  const int n = static_cast<int>(choices.size());
  int cur = 0, top = 0;
  bool confirmed = false;
  // The screen asks, as a message box does: with a beep once it stands.
  for (bool first = true;; first = false) {
    if (cur < top) top = cur;
    // On 25 rows Bottom() is 23 and 17 / 2 = 8 items fit, so moving to index 8 makes index 1 the
    // first one shown.
    if (cur >= top + ItemsShown()) top = cur - ItemsShown() + 1;
    DrawAll(screen, choices, top, cur);
    if (first) Beep(50);
    // An empty list has no element to look at; the cursor then stands on the first row.
    const bool second = n > 0 && choices[static_cast<size_t>(cur)].takeSecond;
    GotoXY(ValueColumn(), kFirstRow + 2 * (cur - top) + (second ? 1 : 0));
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    TakeKeyRest();
    if (code == 27 && ch == 27) break;
    if (code == 13 || code == kKeyF10 || keyText == kShiftEnterKeyText) {
      confirmed = true;
      break;
    }
    // With no items only confirming or ESC does anything, and the reference below must not be
    // taken.
    if (n == 0) continue;
    ItemChoice& c = choices[static_cast<size_t>(cur)];
    if (code == kKeyUp || code == 5) {
      if (cur > 0) --cur;
    } else if (code == kKeyDown || code == 24) {
      if (cur < n - 1) ++cur;
    } else if (code == kKeyLeft) {
      // The arrows set a side, so pressing one again changes nothing, while the space and tab keys
      // switch sides.
      c.takeSecond = false;
    } else if (code == kKeyRight) {
      c.takeSecond = true;
    } else if (code == ' ' || code == 9) {
      c.takeSecond = !c.takeSecond;
    }
  }
  if (!confirmed) choices = given;
  // The guide row lies below the saved rectangle, so it is left blank and not restored.
  ClearRows(screenRows - 1, 1);
  PopPanel();
  RestoreRect();
  RepaintPanels();
  return confirmed;
}
