/*
 * Table-driven checks of the kana keyboard: which kana a key types, which keys count as sound
 * marks, and how a mark changes the text before it. The two tests share no state, and each failure
 * prints the key or text of its row.
 */
#include "ui/kana_keyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(KanaKeyboard, KeysTypeTheKanaPrintedOnThem) {
  struct Case {
    char key;
    const char* kana;
  };
  const Case cases[] = {
      {'3', "あ"}, {'q', "た"}, {'a', "ち"}, {'z', "つ"}, {'s', "と"}, {'g', "き"}, {'4', "う"},
      {'y', "ん"}, {',', "ね"}, {'.', "る"}, {'/', "め"}, {';', "れ"}, {':', "け"}, {']', "む"},
      {'\\', "ー"}, {'_', "ろ"}, {'0', "わ"}, {'~', "を"},
      // Shifted: the small kana and the punctuation; other keys keep their kana.
      {'#', "ぁ"}, {'\'', "ゃ"}, {')', "ょ"}, {'E', "ぃ"}, {'Z', "っ"}, {'T', "か"},
      {'<', "、"}, {'>', "。"}, {'?', "・"}, {'{', "「"}, {'}', "」"},
      {'@', "゛"}, {'[', "゜"}, {' ', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KanaOfKey(c.key), c.kana) << c.key;
  EXPECT_TRUE(IsSoundMarkKey('@'));
  EXPECT_TRUE(IsSoundMarkKey('['));
  // The shifted bracket types 「, so it must not count as a mark although the plain bracket does.
  EXPECT_FALSE(IsSoundMarkKey('{'));
}

TEST(KanaKeyboard, SoundMarksJoinTheKanaThatTakeThem) {
  struct Case {
    const char* before;
    const char* mark;
    const char* after;
  };
  const Case cases[] = {
      {"か", "゛", "が"}, {"ち", "゛", "ぢ"}, {"つ", "゛", "づ"}, {"と", "゛", "ど"},
      {"は", "゛", "ば"}, {"ほ", "゜", "ぽ"}, {"あか", "゛", "あが"},
      // Kana that take no such mark keep it as a character of its own.
      {"っ", "゛", "っ゛"}, {"な", "゛", "な゛"}, {"か", "゜", "か゜"}, {"う", "゛", "う゛"},
      {"が", "゛", "が゛"}, {"", "゛", "゛"}, {"a", "゛", "a゛"},
  };
  for (const Case& c : cases) {
    // AddSoundMark edits its argument in place, so each row works on a copy. Only the last kana
    // changes: あか with ゛ becomes あが.
    Text t = c.before;
    AddSoundMark(t, c.mark);
    EXPECT_EQ(t, c.after) << c.before;
  }
}

}  // namespace
