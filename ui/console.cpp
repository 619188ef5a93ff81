/*
 * Turns console text into either host output or cells of gScreen, as gOnScreen decides. On screen
 * the bytes are taken in order: escape sequences move the cursor, clear cells or change colour and
 * modes, control characters act on the cursor or buzzer, and the rest is written at the cursor
 * with consoleAttr. SetConsoleColour and ConsoleGotoXY build such sequences and send them down the
 * same path, so they have no effect until SetConsoleOnScreen(true).
 */
#include "ui/console.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host_process.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

bool gOnScreen = false;

// The console's rows: the line mode, less the system's key line when it is shown.
int ConsoleRows() { return gScreen.lineMode - (gScreen.systemKeyLine ? 1 : 0); }

void ScrollConsole() {
  int rows = ConsoleRows();
  // Copying from the top down reads each row before it is overwritten. A key line row lies below
  // these rows and stays put.
  for (int y = 1; y < rows; ++y)
    for (int x = 1; x <= kScreenCols; ++x) {
      gScreen.chars[CellIndex(x, y)] = gScreen.chars[CellIndex(x, y + 1)];
      gScreen.attrs[CellIndex(x, y)] = gScreen.attrs[CellIndex(x, y + 1)];
    }
  for (int x = 1; x <= kScreenCols; ++x) {
    gScreen.chars[CellIndex(x, rows)] = 0x20;
    gScreen.attrs[CellIndex(x, rows)] = gScreen.consoleAttr;
  }
}

void NewLine() {
  // The column is kept, so a line feed alone goes straight down. The test is >= because switching
  // to 20 lines leaves a cursor on row 25 where it was.
  if (gScreen.cursorY >= ConsoleRows()) ScrollConsole();
  else ++gScreen.cursorY;
}

// The cursor wraps when the next character comes, so a text that ends in the last
// cell of the last row does not scroll the screen.
void AdvanceCursor() {
  // Above the last row the wrap happens at once; on the last row the column stays at 81 until
  // PutCell scrolls or the cursor is moved.
  if (++gScreen.cursorX > kScreenCols && gScreen.cursorY < ConsoleRows()) {
    gScreen.cursorX = 1;
    ++gScreen.cursorY;
  }
}

void PutCell(uint16_t code) {
  if (gScreen.cursorX > kScreenCols) {
    gScreen.cursorX = 1;
    NewLine();
  }
  int i = CellIndex(gScreen.cursorX, gScreen.cursorY);
  gScreen.chars[i] = code;
  gScreen.attrs[i] = gScreen.consoleAttr;
  AdvanceCursor();
}

// The digit of "ESC [3dm" back to the colour bits, the inverse of SetConsoleColour.
int ColourOfDigit(int d) {
  static const char kDigits[] = "04261537";
  for (int v = 0; v < 8; ++v)
    if (kDigits[v] - '0' == d) return v;
  return 7;
}

// Pre: params are the parameter bytes after "ESC [", final its final byte.
void Sequence(const std::string& params, char final) {
  bool priv = !params.empty() && params[0] == '>';
  std::string p = priv ? params.substr(1) : params;
  int nums[4] = {0, 0, 0, 0};
  int count = 0;
  {
    int cur = 0;
    bool any = false;
    for (char c : p) {
      if (c >= '0' && c <= '9') {
        cur = cur * 10 + (c - '0');
        any = true;
      } else if (c == ';') {
        if (count < 4) nums[count++] = cur;
        cur = 0;
        any = false;
      }
    }
    // A last parameter counts even when empty: "5;" gives 5 and 0, while no bytes at all leave
    // count at 0.
    if ((any || !p.empty()) && count < 4) nums[count++] = cur;
  }
  if (priv) {
    if (final == 'h' && nums[0] == 3) gScreen.lineMode = 20;
    if (final == 'l' && nums[0] == 3) gScreen.lineMode = 25;
    if (final == 'h' && nums[0] == 1) gScreen.systemKeyLine = false;
    if (final == 'l' && nums[0] == 1) gScreen.systemKeyLine = true;
    if (final == 'h' && nums[0] == 5) gScreen.cursorShape = 0;
    return;
  }
  switch (final) {
    case 'H':
    case 'f': {
      // Missing or zero means 1, and too large a value stops at the edge: row 25 becomes 24 while
      // the key line takes one of 25 rows.
      int row = count > 0 && nums[0] > 0 ? nums[0] : 1;
      int col = count > 1 && nums[1] > 0 ? nums[1] : 1;
      if (row > ConsoleRows()) row = ConsoleRows();
      if (col > kScreenCols) col = kScreenCols;
      gScreen.cursorX = col;
      gScreen.cursorY = row;
      break;
    }
    case 'm':
      // With no parameter the loop runs once with 0, which resets the attribute.
      for (int i = 0; i < (count ? count : 1); ++i) {
        int n = count ? nums[i] : 0;
        if (n >= 30 && n <= 37) {
          // Only the top three bits change: 34 gives digit 4, colour 1, so 0xE1 becomes 0x21.
          gScreen.consoleAttr = static_cast<uint16_t>((gScreen.consoleAttr & 0x1F) | (ColourOfDigit(n - 30) << 5));
        } else if (n == 0) {
          gScreen.consoleAttr = 0xE1;
        }
      }
      break;
    case 'K': ClrEol(); break;
    case 'J':
      if (nums[0] == 2) {
        for (int i = 0; i < kScreenCells; ++i) {
          gScreen.chars[i] = 0x20;
          gScreen.attrs[i] = gScreen.consoleAttr;
        }
        gScreen.cursorX = gScreen.cursorY = 1;
      }
      break;
    default: break;
  }
}

void WriteBytes(const Text& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() && text[j] >= 0x30 && text[j] <= 0x3F) ++j;  // parameter bytes
      // A sequence cut off by the end of the text is dropped; nothing is carried over to the next
      // call.
      if (j >= text.size()) return;
      Sequence(text.substr(i + 2, j - i - 2), text[j]);
      i = j;
      continue;
    }
    switch (b) {
      case '\r': gScreen.cursorX = 1; continue;
      case '\n': NewLine(); continue;
      case 0x07: BeepMs(30); continue;
      case 0x08:
        if (gScreen.cursorX > 1) --gScreen.cursorX;
        continue;
      default: break;
    }
    // A lead byte that ends the text has no partner and goes out as a single cell.
    if (StartsCellPair(b) && i + 1 < text.size()) {
      uint16_t l, r;
      DoubleCells(b, static_cast<uint8_t>(text[i + 1]), &l, &r);
      ++i;
      PutCell(l);
      PutCell(r);
      continue;
    }
    PutCell(SingleCell(b));
  }
}

// The host's console: the terminal's charset, and LF for the machine's CR LF.
void WriteHost(const Text& text) {
  std::string out = sjis::ToUtf8(text);
  for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
  WriteStandardOutput(out);
}

}  // namespace

void SetConsoleOnScreen(bool on) { gOnScreen = on; }
bool ConsoleOnScreen() { return gOnScreen; }

void ConsoleWrite(const Text& text) {
  // One ESC anywhere drops the whole text, not just the sequence.
  if (!gOnScreen) {
    // Host console: escape sequences of the machine mean nothing there.
    if (text.find('\x1B') == Text::npos) WriteHost(text);
    return;
  }
  WriteBytes(text);
}

void ConsoleWriteLine(const Text& text) { ConsoleWrite(text + "\r\n"); }

void ConsoleOut(const Text& text) {
  size_t dollar = text.find('$');
  ConsoleWrite(dollar == Text::npos ? text : text.substr(0, dollar));
}

void SetConsoleColour(uint8_t attribute) {
  static const char kDigits[] = "04261537";
  Text seq = "\x1B[3";
  seq += kDigits[(attribute / 32) % 8];
  seq += "m";
  ConsoleOut(seq);
}

void ConsoleGotoXY(int column, int row) {
  ConsoleOut("\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void GotoXY(int column, int row) {
  // A position out of range leaves the cursor alone, where the "H" sequence would clamp it.
  if (column < 1 || column > kScreenCols || row < 1 || row > kScreenMaxRows) return;
  gScreen.cursorX = column;
  gScreen.cursorY = row;
}

// A wrap still due, column 81, is reported as column 80.
int WhereX() { return gScreen.cursorX > kScreenCols ? kScreenCols : gScreen.cursorX; }
int WhereY() { return gScreen.cursorY; }

void ClrEol() {
  // With a wrap due the column is already 81, so nothing is cleared.
  for (int x = gScreen.cursorX; x <= kScreenCols; ++x) {
    int i = CellIndex(x, gScreen.cursorY);
    gScreen.chars[i] = 0x20;
    gScreen.attrs[i] = gScreen.consoleAttr;
  }
}

void FlushKeys() { TakePendingKeys(); }

void Beep(int count) {
  // A negative count is a length in milliseconds; a positive one the passes of an
  // empty loop, a click.
  BeepMs(count < 0 ? -count : 1);
}

void WaitSeconds(int n) {
  if (n > 0) SleepMs(n * 1000);
}
