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

void MenuSelect(int x, int y, int width, int height, const MenuItems& items, int columns, const Text& title,
                const Text& keyLine, int& top, int& cur, const Text& exitKeys, Text& options);
void ListSelect(int x, int y, const Text& choices, int& cur, const Text& exitKeys, Text& result);

// mode 'K' wait for a key (returned in mode), 'W' one second, 'R' leave standing.
void AskKey(const Text& message, char& mode);
inline char AskKey(const Text& message) {
  char mode = 'K';
  AskKey(message, mode);
  return mode;
}
inline bool AskYes(const Text& message) {
  char k = AskKey(message);
  return k == 'Y' || k == 'y';
}
// The same box one row taller, for a message with a second line that says what to
// do about it. Modes 'K' and 'W'.
void AskKey(const Text& message, const Text& second, char& mode);
void CloseAskKey();
bool AskKeyOpen();

void ShowWorking();
void EndWorking(int seconds);

// True when the two-byte key text occurs anywhere in the list.
bool KeyTextIn(const Text& keyText, const Text& list);
