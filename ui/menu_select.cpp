/*
 * Draws a menu as a grid of cells in a window and moves a bar over it until an ending key is read.
 * MenuSelect opens the window, settles a valid cur and top, then loops: draw what scrolled, show
 * the bar, read a key, move. A change of top is decided at the end of one pass and drawn at the
 * start of the next. Menu holds the grid's geometry and turns a top item into rows of cells. The
 * caller's top and cur are changed in place, so a later call can resume from them.
 */
#include <algorithm>
#include <climits>

#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// The length is given because the bytes include zeros, at which a plain C string would end.
const Text kAlwaysExit = Text("\0\x0D\xFF\0\x1B\xFF", 6);

// The bar steps over such an item, and no letter chooses it.
bool IsSeparator(const Text& item) { return !item.empty() && (item[0] == 0 || item[0] == '*' || item[0] == '-'); }

// The text an item shows, before its cell cuts or pads it.
Text ShownText(const Text& item) {
  // The zero byte is a mark and is dropped. "Copy" then becomes " Copy", five cells, while "(Copy"
  // keeps its own width.
  Text t = !item.empty() && item[0] == 0 ? item.substr(1) : item;
  char c = t.empty() ? 0 : t[0];
  if (c != ' ' && c != '#' && c != '(' && c != '*') t = " " + t;
  return t;
}

// The text an item shows in its cell.
Text CellText(const Text& item, int cellWidth) {
  Text t = CutText(ShownText(item), static_cast<size_t>(cellWidth));
  t.resize(static_cast<size_t>(cellWidth), ' ');
  return t;
}

struct Menu {
  int x, y, x2, y2, y2i, rows, columns, cellWidth, n;
  const MenuItems* items;

  const Text& Item(int i) const { return (*items)[i - 1]; }

  void DrawRow(int top, int i) const {
    for (int j = 1; j <= columns; ++j) {
      // Items run across before they run down: with top 4 and three columns, row 2 starts at item
      // 7. Places past the last item are written as blanks, which wipes what stood there.
      int index = top + columns * (i - 1) + (j - 1);
      Text t = index >= 1 && index <= n ? CellText(Item(index), cellWidth) : Text(cellWidth, ' ');
      PutText(x + (j - 1) * cellWidth, y + i - 1, t);
    }
  }
  void DrawAll(int top) const {
    for (int i = 1; i <= rows; ++i) DrawRow(top, i);
  }
};

}  // namespace

int MenuItemWidth(const Text& item) { return static_cast<int>(ShownText(item).size()); }

bool KeyTextIn(const Text& keyText, const Text& list) {
  if (keyText.size() < 2) return false;
  // Each offset is tried, so a pair may also straddle two neighbouring entries of the list.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] == keyText[0] && list[i + 1] == keyText[1]) return true;
  return false;
}

void MenuSelect(int x, int y, int width, int height, const MenuItems& items, int columns, const Text& title,
                const Text& keyLine, int& top, int& cur, const Text& exitKeys, Text& options) {
  int shape = CursorShape();
  SetCursorShape(0);
  if (!exitKeys.empty() && exitKeys.back() == kMenuKeepCursor) SetCursorShape(shape);
  if (columns < 1) columns = 1;

  Menu m;
  m.x = x;
  m.y = y;
  m.x2 = x + width - 1;
  m.y2 = y + height - 1;
  m.columns = columns;
  m.items = &items;

  bool noSelectable = false;
  Text opt = options;
  // The \x01 mark is removed before the style is chosen, so options holding nothing else count as
  // empty and give style 1.
  if (opt.find('\x01') != Text::npos) {
    noSelectable = true;
    opt.erase(std::remove(opt.begin(), opt.end(), '\x01'), opt.end());
  }
  int style = opt.find('\x02') != Text::npos ? 2 : opt.empty() ? 1 : 0;
  uint8_t last = LastChar(exitKeys);

  bool saved = false;
  // The save must precede OpenWindow, which draws over the area; saved lets the end undo only a
  // save made by this call.
  if (style != 0 && last != 0xFD) {
    SaveRect(x, y, m.x2, m.y2);
    saved = true;
  }
  OpenWindow(x, y, m.x2, m.y2, title, keyLine, style);
  PushPanel(x, y, m.x2, m.y2);

  m.rows = keyLine.empty() ? height : height - 1;
  m.y2i = keyLine.empty() ? m.y2 : m.y2 - 1;
  if (m.rows < 1) m.rows = 1;

  m.n = 0;
  while (m.n < static_cast<int>(items.size()) && !items[m.n].empty()) ++m.n;
  int n = m.n;
  // One byte per item, so position p belongs to item p + 1; 0xFF keeps a separator's place.
  Text letters;
  for (int i = 1; i <= n; ++i) {
    const Text& it = m.Item(i);
    letters += IsSeparator(it) ? '\xFF' : ChangeCase(it.substr(0, 1), 0)[0];
  }
  // Two items with the same letter, such as "Copy" and "Cut", clear the string and so turn letter
  // choice off for the whole menu.
  for (int i = 0; i < n && !letters.empty(); ++i)
    if (letters[i] != '\xFF' && letters.find(letters[i], i + 1) != Text::npos) letters.clear();

  if (cur > n) cur = n;
  if (cur < 1) cur = 1;
  if (n > 0) {
    // Looks forward for a selectable item, then back from the last one. Running out below 1 means
    // that all are separators, and the bar may then rest on any of them.
    int step = 1;
    while (cur >= 1 && IsSeparator(m.Item(cur))) {
      cur += step;
      if (cur > n) {
        step = -1;
        cur = n;
      }
    }
    if (cur < 1) {
      top = 1;
      cur = 1;
      noSelectable = true;
    }
  }

  m.cellWidth = width / columns;
  // A top that would hide cur is replaced by the first item of cur's row: cur 8 in three columns
  // gives 7.
  if (top < 1 || cur < top || cur >= top + columns * m.rows) top = ((cur - 1) / columns) * columns + 1;

  m.DrawAll(top);
  // Returns with the window standing and its panel still on the list.
  if (exitKeys == "idle") return;

  Text exits = kAlwaysExit + exitKeys;
  int code = 0;
  Text keyText;
  uint8_t ch = 0;
  if (n == 0) {
    do ReadKeyCode(code, keyText, ch);
    while (!KeyTextIn(keyText, exits));
  } else {
    int shownTop = top;
    for (;;) {
      if (top != shownTop) {
        int d = top - shownTop;
        int k = std::abs(d / columns);
        // With two columns and five rows, top going from 1 to 5 scrolls two rows and draws only
        // rows 4 and 5.
        if (k >= m.rows || d % columns != 0) {
          m.DrawAll(top);
        } else if (d > 0) {
          ScrollUp(x, y, m.x2, m.y2i, k);
          for (int i = m.rows - k + 1; i <= m.rows; ++i) m.DrawRow(top, i);
        } else {
          ScrollDown(x, y, m.x2, m.y2i, k);
          for (int i = 1; i <= k; ++i) m.DrawRow(top, i);
        }
        shownTop = top;
      }
      int cx = x + ((cur - 1) % columns) * m.cellWidth;
      int cy = y + (cur - top) / columns;
      int cursorAttr = colourSlot[6], restoreAttr = colourSlot[2];
      if (cy - y + 1 == height) {
        cursorAttr = colourSlot[6] + 8;
        restoreAttr = colourSlot[4];
      }
      const Text& item = m.Item(cur);
      if ((!item.empty() && item[0] == '(') || noSelectable) cursorAttr = colourSlot[7];
      int cx2 = cx + m.cellWidth - 1;
      FillAttr(cx, cy, cx2, cy, cursorAttr);
      ReadKeyCode(code, keyText, ch);
      // The bar is taken off before anything moves, otherwise a scroll would carry its colour
      // along.
      FillAttr(cx, cy, cx2, cy, restoreAttr);
      if (ch == 13 && cur > 0) FillAttr(cx, cy, cx2, cy, colourSlot[7]);
      if (ch != 0 && !letters.empty()) {
        size_t p = letters.find(ChangeCase(Text(1, static_cast<char>(ch)), 0)[0]);
        if (p != Text::npos && letters[p] != '\xFF') {
          // A letter is passed on as RETURN on its item.
          cur = static_cast<int>(p) + 1;
          code = 13;
          keyText = kEnterKeyText;
        }
      }
      if (KeyTextIn(keyText, exits)) break;
      int step = 0;
      switch (code) {
        case 4: case kKeyRight: step = 1; break;
        case 19: case kKeyLeft: step = -1; break;
        case 5: case kKeyUp: step = -columns; break;
        case 24: case kKeyDown: step = columns; break;
        default: break;
      }
      // Holds the position outside the list that a move tried to reach; INT_MIN when there was
      // none.
      int target = INT_MIN;
      if (step != 0) {
        cur += step;
        if (cur < 1 || cur > n) {
          target = cur;
          cur -= step;
        }
        if (!noSelectable) {
          // Up from item 2 when item 1 is a separator, one column: cur goes to 1, then 0, which is
          // kept as target; the step turns round and cur comes back to 2.
          for (int guard = 0; IsSeparator(m.Item(cur)) && guard <= 2 * n + 2; ++guard) {
            cur += step;
            if (cur < 1 || cur > n) {
              target = cur;
              cur -= step;
              step = -step;
            }
          }
        }
      }
      // Following target instead of cur brings separators at either end into view, such as a
      // heading above the first selectable item. Steps of whole rows keep top at the start of a
      // row.
      int view = target != INT_MIN ? target : cur;
      while (view < top && top > columns) top -= columns;
      while (top + columns * m.rows <= view && top + columns * m.rows <= n) top += columns;
    }
  }
  // The ending key with its own rest (a function key's letter); keys typed after
  // it stay waiting for the step the choice leads to.
  options = keyText + TakeKeyRest();
  if (last == 0xFE && saved) RestoreRect();
  PopPanel();
  SetCursorShape(shape);
}
