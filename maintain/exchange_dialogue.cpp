/*
 * Puts up the windows, input fields and one-key questions through which the jobs talk to the user.
 * Both kinds of window are opened in the same three steps (save the rectangle, draw, push a panel)
 * and share one teardown, so each opening needs its closing. The fields hand back what was typed
 * and report ESC separately; whether a range makes sense is left to the caller.
 */
#include "maintain/exchange_dialogue.h"

#include <algorithm>

#include "platform/display.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kLeft = 3, kRight = 76;

}  // namespace

void OpenJobWindow(int top) {
  SaveRect(kLeft, top, kRight, screenRows - 3);
  OpenWindow(kLeft, top, kRight, screenRows - 3, "", "", 1);
  PushPanel(kLeft, top, kRight, screenRows - 3);
}

void CloseJobWindow() {
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

void BlankJobRow(int y) { PutText(kLeft, y, Text(kRight - kLeft + 1, ' ')); }

void OpenPromptWindow() {
  SaveRect(6, 15, 76, 17);
  OpenWindow(6, 15, 76, 17, "", "", 1);
  PushPanel(6, 15, 76, 17);
}

void ClearPromptWindow() { OpenWindow(6, 15, 76, 17, "", "", 1); }

void ClosePromptWindow() { CloseJobWindow(); }

Text PathField(int x, int y, const Text& initial, int width, bool& escaped) {
  int shown = std::min(width, 81 - x);
  Text cut = CutText(initial, static_cast<size_t>(shown));
  Text keys;
  Text typed = InputField(x, y, initial, width, 0, "", keys);
  escaped = keys.substr(0, 2) == kEscKeyText;
  // With 50 cells and a proposal of 80 bytes, only the first 50 are compared: if they come back
  // unchanged, the uncut proposal is returned. A proposal that fits is returned as typed.
  return typed == Trim(cut, true) && cut.size() < initial.size() ? initial : typed;
}

int32_t RecordIdField(int x, int y, int32_t initial, bool& escaped) {
  Text keys;
  Text typed = InputField(x, y, std::to_string(initial), 10, 0, "", keys);
  escaped = keys.substr(0, 2) == kEscKeyText;
  // Decimal only: the "$" that makes the program's numbers hexadecimal elsewhere
  // has no place in a RecordId.
  if (typed.find('$') != Text::npos) return 0;
  return SaturatedIntValue(Trim(typed, false));
}

bool AskRecordRange(const Text& label, int32_t& first, int32_t& last) {
  PutText(5, 11, label);
  bool escaped;
  // Each number goes straight into the caller's variable, even when ESC ended the field, so the
  // range counts only on true.
  first = RecordIdField(39, 11, first, escaped);
  if (escaped) return false;
  PutText(49, 11, "終了ＩＤ = ");
  last = RecordIdField(60, 11, last, escaped);
  return !escaped;
}

uint8_t AskOneKey(int x, int y, const Text& question) {
  PutText(x, y, question);
  return WaitKeyAt(x + static_cast<int>(question.size()), y);
}

bool ConfirmOneKey(int x, int y, const Text& question) {
  FlushKeys();
  return IsYes(AskOneKey(x, y, question));
}

void ShowWorkingId(int32_t id) {
  PutText(43, 12, std::to_string(id));
  RefreshScreen();
}
