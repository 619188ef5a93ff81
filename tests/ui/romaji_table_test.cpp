#include "ui/romaji_table.h"

#include <gtest/gtest.h>

#include "ui/kana_forms.h"

namespace {

TEST(RomajiTable, SpellingsBecomeHiragana) {
  struct Case {
    const char* romaji;
    const char* kana;
  };
  const Case cases[] = {
      {"kya", "きゃ"}, {"tte", "って"}, {"nn", "ん"}, {"n'a", "んあ"}, {"kanji", "かんじ"},
      {"sinbun", "しんぶん"}, {"shinbun", "しんぶん"}, {"konnnichiha", "こんにちは"},
      // "nn" is ん at once, so the n of な after it needs a third n, as in any IME.
      {"konnichiha", "こんいちは"}, {"onnna", "おんな"},
      {"toukyou", "とうきょう"}, {"yamada", "やまだ"}, {"ra-men", "らーめん"},
      {"kitte", "きって"}, {"matcha", "まっちゃ"}, {"zasshi", "ざっし"},
      {"xtu", "っ"}, {"ltsu", "っ"}, {"la", "ぁ"}, {"xyo", "ょ"}, {"fu", "ふ"}, {"tsu", "つ"},
      {"chi", "ち"}, {"ti", "ち"}, {"ja", "じゃ"}, {"jya", "じゃ"}, {"thi", "てぃ"}, {"wo", "を"},
      {"vu", "う゛"}, {"KYOU", "きょう"},
      // The end of typing: a lone n is ん; other letters stay letters.
      {"kan", "かん"}, {"n", "ん"}, {"k", "k"}, {"ky", "ky"},
      // Keys the table does not read end the spelling before them.
      {"n1", "ん1"}, {"ka2ki", "か2き"}, {"a b", "あ b"},
      {"qwa", "qわ"}, {"a,i.", "あ、い。"}, {"[a]", "「あ」"},
  };
  for (const Case& c : cases) EXPECT_EQ(RomajiToKana(c.romaji), c.kana) << c.romaji;
}

TEST(RomajiTable, FeedingKeysDecidesOnlyWhatCannotGrow) {
  Text pending;
  // A lone "n" waits: the next key may make it な or にゃ.
  EXPECT_EQ(RomajiFeed(pending, 'n'), "");
  EXPECT_EQ(pending, "n");
  // Before a consonant that starts no n-spelling it is ん, and the consonant stays.
  EXPECT_EQ(RomajiFeed(pending, 'k'), "ん");
  EXPECT_EQ(pending, "k");
  EXPECT_EQ(RomajiFeed(pending, 'y'), "");
  EXPECT_EQ(RomajiFeed(pending, 'a'), "きゃ");
  EXPECT_EQ(pending, "");
  // A doubled consonant gives っ at once and starts the next spelling.
  EXPECT_EQ(RomajiFeed(pending, 't'), "");
  EXPECT_EQ(RomajiFeed(pending, 't'), "っ");
  EXPECT_EQ(pending, "t");
  EXPECT_EQ(RomajiFeed(pending, 'e'), "て");
  // "n'" ends an n that a vowel follows.
  EXPECT_EQ(RomajiFeed(pending, 'n'), "");
  EXPECT_EQ(RomajiFeed(pending, '\''), "ん");
  EXPECT_EQ(RomajiFeed(pending, 'i'), "い");
  EXPECT_EQ(RomajiFeed(pending, 'n'), "");
  EXPECT_EQ(RomajiFlush(pending), "ん");
  EXPECT_EQ(pending, "");
  EXPECT_TRUE(IsRomajiKey('A'));
  EXPECT_TRUE(IsRomajiKey('-'));
  EXPECT_FALSE(IsRomajiKey('1'));
  EXPECT_FALSE(IsRomajiKey(' '));
}

TEST(KanaForms, HiraganaToKatakanaOfBothWidths) {
  struct Case {
    const char* in;
    const char* full;
    const char* half;
  };
  const Case cases[] = {
      {"やまだ", "ヤマダ", "ﾔﾏﾀﾞ"},
      // み and む stand on either side of the code katakana skip (0x837F).
      {"みむめ", "ミムメ", "ﾐﾑﾒ"},
      {"ぱーてぃー、。", "パーティー、。", "ﾊﾟｰﾃｨｰ､｡"},
      {"う゛ぁいおりん", "ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},
      {"「ゎゐゑをん」・", "「ヮヰヱヲン」・", "｢ﾜｲｴｦﾝ｣･"},
      {"ab1漢字", "ab1漢字", "ab1漢字"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToKatakana(c.in), c.full) << c.in;
    EXPECT_EQ(ToHalfWidthKana(c.in), c.half) << c.in;
    EXPECT_EQ(ToHalfWidthKana(c.full), c.half) << c.in;
  }
  EXPECT_EQ(ToHalfWidthKana("ヴヵヶ"), "ｳﾞｶｹ");
}

}  // namespace
