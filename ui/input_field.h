// The one-line editor for Shift-JIS text that every entry screen uses.
#pragma once
#include "ui/text_ops.h"

// x, y: 0 = the cursor's column or row. Enter and ESC always end the field; so does
// any key whose key text occurs in exitKeys. keyResult = the ending key text and
// the rest of that key (a function key's letter); keys typed after it stay
// waiting for whatever reads keys next. Returns the text without trailing spaces.
Text InputField(int x, int y, const Text& initial, int maxLen, int cursorPos, const Text& exitKeys, Text& keyResult);

// Where the input front end comes in while one of its modes is on: it sees every
// key of the field first, keeps the text it is composing (shown after the cursor)
// and hands what it commits to the field, which inserts it like typed text (so
// maxLen and overwrite mode hold). Null: the field is the plain editor.
struct InputFieldHook {
  // The field opens at (x, y), maxLen bytes wide. False: this field goes without
  // the hook (a field opened while another has it, e.g. from the help viewer).
  bool (*open)(int x, int y, int maxLen);
  // One key: its code, character, and typed = the character and what was typed
  // ahead with it. True: the hook took the key and the field only inserts commit.
  // False: the field inserts commit and then handles the key as usual.
  bool (*key)(int code, uint8_t ch, const Text& typed, Text& commit);
  // After the field drew its text: draws what the hook holds pending at cursorPos
  // and returns the column the cursor goes to.
  int (*draw)(int x, int y, int maxLen, const Text& text, int cursorPos);
  void (*close)();
};
void SetInputFieldHook(const InputFieldHook* hook);

// Called each time the field has drawn its text, before the cursor is placed: a
// screen that shows something beside the field as it is typed (the label of a
// code). The field's own drawing blanks its whole width first. Null: nothing.
using InputFieldEcho = void (*)(int x, int y, int maxLen, const Text& text);
void SetInputFieldEcho(InputFieldEcho echo);
