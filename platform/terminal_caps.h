// What the terminal writer needs of a terminal, read once from the terminfo
// database. Every string is ready to be sent: terminfo's padding has gone
// through tputs. The terminfo headers stay inside terminal_caps.cpp: they define
// macros with everyday names (lines, columns, clear, ...).
#pragma once
#include <string>
#include <vector>

struct TerminalCaps {
  std::string name;
  std::string cup;                 // a template; use CursorTo
  std::string sgr0, smul, rmul, blink;
  std::string civis, cnorm;
  std::string smcup, rmcup, smkx, rmkx, rmam, smam;
  std::string clear, el, bel, cpr; // cpr: ask for the cursor position (u7)
  std::string cursorStyle;         // a template with one parameter (DECSCUSR), or empty
  std::string cursorStyleReset;    // the terminal's own cursor shape again
  std::vector<std::string> setaf, setab;  // one per colour number
  int colours = 8;                 // 8, 16 or 256 as the writer uses them
  bool lastCellSafe = true;        // writing the bottom-right cell does not scroll
  bool xtermLike = false;          // takes the keyboard-protocol requests and DECSCUSR
};

// Loads the description of terminal `name` (nullptr: $TERM); fd is the terminal's
// descriptor (only used by terminfo to look at the size). False when the terminal
// is unknown or cannot position the cursor.
bool LoadTerminalCaps(const char* name, int fd, TerminalCaps* caps);

// Cursor to the 0-based row and column.
std::string CursorTo(const TerminalCaps& caps, int row, int col);
// The cursor style request for DECSCUSR number n (empty when the terminal has none).
std::string CursorStyle(const TerminalCaps& caps, int n);
