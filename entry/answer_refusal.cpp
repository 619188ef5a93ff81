#include "entry/answer_refusal.h"

#include "core/rule_line.h"

Text AllowedCharsReason(const Text& rule, const Text& text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = ByteClass(text, static_cast<int>(i) + 1) == 1 && i + 1 < text.size() ? 2 : 1;
    const Text c = text.substr(i, n);
    if (!TextAllowed(rule, c)) {
      // A blank cannot be seen on the row; it is named.
      return (c == " " ? Text("空白") : c) + " は使えない文字です。使える文字: " + AllowedChars(rule);
    }
    i += n;
  }
  return "使えない文字があります。使える文字: " + AllowedChars(rule);
}
