// Menus, one-line choice lists, one-key questions and the working pop-up.
#pragma once
#include <vector>

#include "ui/text_ops.h"

// Menu items, numbered from 1: items[0] is item 1. The list ends at the first empty
// item or at the end of the vector.
using MenuItems = std::vector<Text>;

// Control bytes that may end a MenuSelect exit-key list.
constexpr char kMenuKeepCursor = '\xFC';
constexpr char kMenuNoSave = '\xFD';
constexpr char kMenuRestore = '\xFE';

// options and result come back as the ending key text and the rest of that key (a
// function key's letter, by which callers tell F1..F10 apart); the keys typed
// after it stay waiting for the step the choice leads to.
void MenuSelect(int x, int y, int width, int height, const MenuItems& items, int columns, const Text& title,
                const Text& keyLine, int& top, int& cur, const Text& exitKeys, Text& options);
// The cells an item takes in a menu: its text and the leading space most items
// are shown after.
int MenuItemWidth(const Text& item);
void ListSelect(int x, int y, const Text& choices, int& cur, const Text& exitKeys, Text& result);

// mode 'K' wait for a key (returned in mode), 'W' one second, 'R' leave standing.
void AskKey(const Text& message, char& mode);
inline char AskKey(const Text& message) {
  char mode = 'K';
  AskKey(message, mode);
  return mode;
}
// The message box for one second (mode 'W'): a notice that waits for no key.
inline void ShowBriefly(const Text& message) {
  char mode = 'W';
  AskKey(message, mode);
}
inline bool AskYes(const Text& message) {
  char k = AskKey(message);
  return k == 'Y' || k == 'y';
}
// AskYes for a question whose answer deletes, replaces or empties data: the keys
// typed ahead are dropped first, so that a burst of keys (a paste) never answers
// it; only a key typed after the question appeared does.
bool ConfirmYes(const Text& message);
// The same box one row taller, for a message with a second line that says what to
// do about it. Modes 'K' and 'W'.
void AskKey(const Text& message, const Text& second, char& mode);
void CloseAskKey();
bool AskKeyOpen();
// Where the batch commands, which show no screen, take the messages: every
// AskKey box goes to the sink instead (its lines), and a question it asks is
// answered with ESC. Null: the boxes are shown.
void SetMessageSink(void (*sink)(const std::vector<Text>& lines));

void ShowWorking();
void EndWorking(int seconds);

// True when the two-byte key text occurs anywhere in the list.
bool KeyTextIn(const Text& keyText, const Text& list);
