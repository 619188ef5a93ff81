// Two versions of one record side by side, for the items where they differ, and
// the user's choice of one value per item: a record that another process changed
// while it was being edited here, or two entries of one questionnaire that are
// to agree. It only asks; what becomes of the choices is the caller's.
#pragma once
#include <vector>

#include "ui/text_ops.h"

struct ItemChoice {
  int item = 0;            // the item number (its label is shown)
  Text first, second;      // the two values
  bool takeSecond = false; // the one chosen; the caller's value is the first choice offered
};

struct ItemChoiceScreen {
  Text title;                 // of the window
  Text heading;               // the line above the items
  Text firstTag, secondTag;   // before each value (at most 6 bytes)
  Text guide;                 // on the key-guide row while the screen is up
};

// Over the item window of the entry screen (rows 3 .. screenRows - 2): ↑ ↓
// (CTRL+E, CTRL+X) move from item to item, ← → take the first or the second
// value, SPACE or TAB the other one; RETURN, f･10 or SHIFT+RETURN confirm the
// choices (true); ESC gives up (false, the choices as they were given). The
// screen under it is put back; the key-guide row is left blank for the caller.
// It beeps once when it stands, as a message does.
bool ChooseItemValues(const ItemChoiceScreen& screen, std::vector<ItemChoice>& choices);
