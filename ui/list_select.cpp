/*
 * Lets the user pick one word from a line of choices with the arrow keys or a word's first letter.
 * The line is drawn once; after that only the colours of the words change. FindWords gives the
 * byte ranges that both the colouring and the letters are taken from.
 */
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {
const Text kAlwaysExit = Text("\0\x0D\xFF\0\x1B\xFF", 6);

struct Word {
  int start, end;  // 0-based, end exclusive
};

// Words begin at a single-byte character above space that follows a space (or
// starts the text) and end before the next single-byte space.
std::vector<Word> FindWords(const Text& choices) {
  // The added space closes a word that runs to the end: "Yes No" gives 0-3 and 4-6.
  Text t = choices + " ";
  std::vector<Word> words;
  int n = static_cast<int>(t.size());
  for (int i = 1; i <= n; ++i) {
    uint8_t b = static_cast<uint8_t>(t[i - 1]);
    bool afterSpace = i == 1 || (t[i - 2] == ' ' && ByteClass(t, i - 1) == 0);
    if (!(afterSpace && b > 0x20 && ByteClass(t, i) == 0)) continue;
    int j = i + 1;
    while (j <= n && !(t[j - 1] == ' ' && ByteClass(t, j) == 0)) ++j;
    words.push_back({i - 1, j - 1});
    i = j;
  }
  return words;
}
}  // namespace

void ListSelect(int x, int y, const Text& choices, int& cur, const Text& exitKeys, Text& result) {
  SetCursorShape(0);
  if (x == 0) x = WhereX();
  if (y == 0) y = WhereY();
  Text exits = kAlwaysExit + exitKeys;
  PutText(x, y, choices);
  std::vector<Word> words = FindWords(choices);
  int count = static_cast<int>(words.size());
  Text letters;
  // One byte a word, so a hit at position p means word p + 1; of words sharing a letter the first
  // wins.
  for (const Word& w : words) letters += ChangeCase(choices.substr(w.start, 1), 0)[0];
  auto fill = [&](int i, int attr) {
    if (i < 1 || i > count) return;
    FillAttr(x + words[i - 1].start, y, x + words[i - 1].end - 1, y, attr);
  };
  if (cur > 100) {
    // Above 100 the line is only drawn with its choice marked, no key read and result left alone:
    // 103 marks word 3.
    cur %= 100;
  } else {
    if (cur > count || cur < 1) cur = 1;
    for (;;) {
      fill(cur, colourSlot[6]);
      int code;
      Text keyText;
      uint8_t ch;
      ReadKeyCode(code, keyText, ch);
      fill(cur, colourSlot[2]);
      if (code == kKeyRight || code == 4) {
        cur = cur >= count ? 1 : cur + 1;
      } else if (code == kKeyLeft || code == 19) {
        cur = cur <= 1 ? count : cur - 1;
      } else if (ch != 0) {
        size_t p = letters.find(static_cast<char>(ch));
        if (p != Text::npos) {
          cur = static_cast<int>(p) + 1;
          keyText = kEnterKeyText;
        }
      }
      if (KeyTextIn(keyText, exits)) {
        // A function key sends a letter after its first byte; it must be taken here, since the
        // next WaitKey drops it.
        result = keyText + TakeKeyRest();
        break;
      }
    }
  }
  fill(cur, colourSlot[7]);
}
