// What the terminal display and the terminal key input share: the signals that
// tell of a changed terminal, and input bytes the display read on the keys' behalf.
#pragma once
#include <string>

// Installs (or removes) the SIGWINCH and SIGCONT handlers behind the counters.
void WatchTerminalEvents(bool on);
// Bumped by SIGWINCH, and by SIGCONT: a program stopped and continued may come
// back to a terminal that changed meanwhile.
unsigned TerminalResizeCount();
unsigned TerminalContinueCount();

// Bytes the display read from the terminal while it waited for an answer of its
// own (the width probe at start): the key input decodes them before anything else.
void QueueTerminalInput(const std::string& bytes);

// The codeset the terminal speaks, from the locale (LC_ALL, LC_CTYPE, LANG),
// without changing the program's own locale. The plain C locale counts as UTF-8:
// its ASCII could not show a single Japanese character, and terminals speak UTF-8.
std::string TerminalCodeset();
bool IsUtf8Codeset(const std::string& codeset);
