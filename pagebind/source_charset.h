// The charset of the help author's text. The help file holds Shift-JIS, as tavro
// shows it; a text saved as UTF-8 (what most editors write today) is converted.
// A text counts as UTF-8 when it begins with the UTF-8 byte order mark, or when it
// is valid UTF-8 and holds a byte above 0x7F: Japanese in Shift-JIS is practically
// never valid UTF-8, while UTF-8 kanji can pass as Shift-JIS, so only this way
// round can the bytes tell.
#pragma once
#include <string>

bool IsUtf8Text(const std::string& bytes);

// Where a UTF-8 text cannot become Shift-JIS: its line (1-based) and the character
// (its UTF-8 bytes; for bytes that are no UTF-8, those bytes).
struct Utf8Fault {
  int line = 0;
  std::string character;
  bool notUtf8 = false;  // bytes that are no UTF-8 at all (a text with the mark)
};

// The text in Shift-JIS (CP932), without its byte order mark; line ends and ASCII
// stay as they are. The JIS readings that input methods type (〜 U+301C, − U+2212,
// ‖, —, ¢, £, ¬, ¦, ¥, ‾) take the codes the Japanese keyboard gave them. False
// at the first character that has no Shift-JIS form.
bool Utf8ToShiftJis(const std::string& utf8, std::string& sjis, Utf8Fault& fault);
