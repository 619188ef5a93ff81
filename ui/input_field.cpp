#include "ui/input_field.h"

#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
const InputFieldHook* gHook = nullptr;
InputFieldEcho gEcho = nullptr;

const Text kAlwaysExit = Text("\0\x0D\xFF\0\x1B\xFF", 6);

// The cursor may not pass maxLen, nor stand on the trail byte at maxLen.
int ClampCursor(const Text& t, int pos, int maxLen) {
  if (pos > maxLen) pos = ByteClass(t, maxLen) == 2 ? maxLen - 1 : maxLen;
  return pos;
}

bool KeyTextIn(const Text& keyText, const Text& list) {
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] == keyText[0] && list[i + 1] == keyText[1]) return true;
  return false;
}
}  // namespace

void SetInputFieldHook(const InputFieldHook* hook) { gHook = hook; }
void SetInputFieldEcho(InputFieldEcho echo) { gEcho = echo; }

Text InputField(int x, int y, const Text& initial, int maxLen, int cursorPos, const Text& exitKeys, Text& keyResult) {
  Text text = initial;
  Text exits = kAlwaysExit + exitKeys;
  if (x == 0) x = WhereX();
  if (y == 0) y = WhereY();
  // Keys typed ahead stay: they are this field's keys (a paste, a scanner's code
  // and RETURN, keys that arrived together over ssh). Only a byte left over from
  // a key read before, which begins no key of its own, goes.
  TakeKeyRest();
  if (maxLen > 81 - x) maxLen = 81 - x;
  if (maxLen < 1) maxLen = 1;
  int len = static_cast<int>(text.size());
  if (cursorPos == 0 || cursorPos > len) cursorPos = len + 1;
  if (cursorPos > maxLen) cursorPos = maxLen;
  if (ByteClass(text, cursorPos) == 2) --cursorPos;
  SetCursorShape(insertMode ? 1 : 4);
  // Typed text goes in at the cursor; in overwrite mode it replaces as many bytes,
  // and a double-byte character cut in half leaves a space.
  auto insertTyped = [&](const Text& typed) {
    int n = static_cast<int>(typed.size());
    if (!insertMode) {
      int cls = ByteClass(text, cursorPos + n);
      if (cursorPos <= static_cast<int>(text.size())) text.erase(cursorPos - 1, n);
      if (cls == 2 && cursorPos <= static_cast<int>(text.size())) {
        text.erase(cursorPos - 1, 1);
        text.insert(cursorPos - 1, " ");
      }
    }
    if (cursorPos - 1 > static_cast<int>(text.size())) text.resize(cursorPos - 1, ' ');
    text.insert(cursorPos - 1, typed);
    cursorPos += n;
    cursorPos = ClampCursor(text, cursorPos, maxLen);
  };
  auto cutToField = [&] {
    if (static_cast<int>(text.size()) > maxLen)
      text.resize(ByteClass(text, maxLen) == 1 ? maxLen - 1 : maxLen);
  };
  const InputFieldHook* hook = gHook && gHook->open(x, y, maxLen) ? gHook : nullptr;
  for (;;) {
    cutToField();
    Text shown = text;
    shown.resize(static_cast<size_t>(maxLen), ' ');
    PutText(x, y, shown);
    if (gEcho) gEcho(x, y, maxLen, text);
    GotoXY(hook ? hook->draw(x, y, maxLen, text, cursorPos) : x + cursorPos - 1, y);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    const bool exitKey = KeyTextIn(keyText, exits);
    // What was typed with a character runs on while it is text (a double-byte
    // character's second byte, a string from the desktop's input method). Any
    // other key takes only its own rest (a function key's letter): the keys
    // typed after it (RETURN bunched with the last letter, the rest of a paste)
    // stay waiting for the next pass or the next field.
    Text ahead = ch >= 32 && (hook || !exitKey) ? TakePendingText() : TakeKeyRest();
    if (hook) {
      Text commit;
      bool taken = hook->key(code, ch, Text(1, static_cast<char>(ch)) + ahead, commit);
      if (!commit.empty()) {
        insertTyped(commit);
        cutToField();
      }
      if (taken) continue;
    }
    if (exitKey) {
      keyResult = keyText + ahead;
      break;
    }
    Text typed = Text(1, static_cast<char>(ch)) + ahead;
    len = static_cast<int>(text.size());
    switch (code) {
      case kKeyRight:
      case 4:
        if (cursorPos <= len) {
          cursorPos += ByteClass(text, cursorPos) != 0 ? 2 : 1;
          cursorPos = ClampCursor(text, cursorPos, maxLen);
        }
        break;
      case kKeyLeft:
      case 19:
        if (cursorPos > 1) {
          --cursorPos;
          if (ByteClass(text, cursorPos) == 2) --cursorPos;
        }
        break;
      case kKeyIns:
      case 22:
        insertMode = !insertMode;
        SetCursorShape(insertMode ? 1 : 4);
        break;
      case kKeyDel:
      case 7:
        if (cursorPos <= len) text.erase(cursorPos - 1, ByteClass(text, cursorPos) == 1 ? 2 : 1);
        break;
      case 8:
        if (cursorPos > 1) {
          int n = ByteClass(text, cursorPos - 1) == 2 ? 2 : 1;
          cursorPos -= n;
          text.erase(cursorPos - 1, n);
        }
        break;
      default: break;
    }
    if (ch < 32) continue;
    insertTyped(typed);
  }
  if (hook) {
    // The screen still shows the run the front end has just committed: draw the
    // field as it ends.
    cutToField();
    Text shown = text;
    shown.resize(static_cast<size_t>(maxLen), ' ');
    PutText(x, y, shown);
    hook->close();
  }
  return Trim(text, true);
}
