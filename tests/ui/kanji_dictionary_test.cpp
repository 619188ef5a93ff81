#include "ui/kanji_dictionary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string Fixture(const char* name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/fixtures/" + name;
}

using Candidates = std::vector<Text>;

TEST(KanjiDictionary, EucJpBecomesShiftJisCodeForCode) {
  struct Case {
    std::string euc;
    bool ok;
    Text sjis;
  };
  const Case cases[] = {
      {"abc /", true, "abc /"},
      {"\xA4\xA2\xB4\xC1", true, "あ漢"},
      // 〜 stays the character of the JIS code (0x8160), as no Unicode detour keeps it.
      {"\xA1\xC1", true, "\x81\x60"},
      {"\x8E\xB6\x8E\xC5", true, "ｶﾅ"},       // half-width katakana
      {"\xAD\xA1", true, "\x87\x40"},          // NEC row 13: ①
      {"\x8F\xB0\xA1", false, ""},             // JIS X 0212: no Shift-JIS form
      {"\xA9\xA1", false, ""},                 // row 9: JIS X 0213, not 0208
      {"\xF5\xA1", false, ""},                 // row 85
      {"\xA4", false, ""},                     // cut in half
  };
  for (const Case& c : cases) {
    Text out;
    EXPECT_EQ(EucJpToShiftJis(c.euc, out), c.ok) << c.sjis;
    if (c.ok) {
      EXPECT_EQ(out, c.sjis);
    }
  }
}

TEST(KanjiDictionary, ReadingsOfTheFixtureDictionary) {
  UseDictionaryFiles({Fixture("skk_fixture.jisyo")});
  ASSERT_TRUE(DictionaryFilesPresent());
  ASSERT_TRUE(LoadDictionary());
  EXPECT_EQ(LookupReading("とうきょう"), (Candidates{"東京"}));
  // Annotations go; order stays the dictionary's.
  EXPECT_EQ(LookupReading("かんじ"), (Candidates{"漢字", "感じ", "幹事"}));
  EXPECT_EQ(LookupReading("から"), (Candidates{"空", "殻", "\x81\x60"}));
  EXPECT_EQ(LookupReading("かな"), (Candidates{"仮名", "ｶﾅ"}));
  // A computed (lisp) candidate and one without a Shift-JIS form are left out.
  EXPECT_EQ(LookupReading("すらっしゅ"), (Candidates{"斜線"}));
  EXPECT_EQ(LookupReading("てすと"), (Candidates{"試験"}));
  EXPECT_EQ(LookupReading("ないよ"), Candidates{});
  // Okuri-ari entries are no readings of their own.
  EXPECT_EQ(LookupReading("かk"), Candidates{});
}

TEST(KanjiDictionary, ConversionAddsOkuriganaEntries) {
  UseDictionaryFiles({Fixture("skk_fixture.jisyo")});
  // かく: the nouns read かく, then the entry かk with the okurigana く (its [く/…]
  // block repeats candidates). Marked okurigana put the verbs first.
  EXPECT_EQ(ConversionCandidates("かく"), (Candidates{"角", "各", "書く", "描く"}));
  EXPECT_EQ(ConversionCandidates("かく", 2), (Candidates{"書く", "描く", "角", "各"}));
  EXPECT_EQ(ConversionCandidates("かく", 1), (Candidates{"角", "各", "書く", "描く"}));
  EXPECT_EQ(ConversionCandidates("かけ"), (Candidates{"書け", "描け"}));
  // たべる from たべr (食べ + る) and from たb (食 + べる): offered once.
  EXPECT_EQ(ConversionCandidates("たべる"), (Candidates{"食べる"}));
  // Okurigana hold no small kana: とう is 問う, but とうきょう is no 問 + うきょう.
  EXPECT_EQ(ConversionCandidates("とう"), (Candidates{"問う"}));
  EXPECT_EQ(ConversionCandidates("とうきょう"), (Candidates{"東京"}));
  // The whole reading first, then the okurigana forms.
  EXPECT_EQ(ConversionCandidates("かんじ"), (Candidates{"漢字", "感じ", "幹事"}));
  EXPECT_EQ(ConversionCandidates("ぬ"), Candidates{});
}

// A run holding more than one word converts one and leaves the kana around it: a
// particle typed before the word, or after it.
TEST(KanjiDictionary, OneWordOfTheRunIsConverted) {
  UseDictionaryFiles({Fixture("skk_fixture.jisyo")});
  // The longest tail beats the longest head (は) and the okurigana guess 剥がっこう.
  EXPECT_EQ(ConversionCandidates("はがっこう"), (Candidates{"は学校", "剥がっこう"}));
  EXPECT_EQ(ConversionCandidates("がっこうに"), (Candidates{"学校に"}));
  // The okurigana mark at く: the longest stem before it, に staying kana; then the
  // words that the reading holds as it stands.
  EXPECT_EQ(ConversionCandidates("にいく", 4), (Candidates{"に行く", "に言く", "二いく", "荷いく"}));
  // The whole reading comes before any part of it.
  EXPECT_EQ(ConversionCandidates("わたし"), (Candidates{"私", "渡し"}));
  EXPECT_EQ(ConversionCandidates(""), Candidates{});
}

TEST(KanjiDictionary, SeveralFilesOfferTheirCandidatesInTurn) {
  UseDictionaryFiles({Fixture("skk_fixture.jisyo"), Fixture("skk_extra.jisyo")});
  EXPECT_EQ(LookupReading("とうきょう"), (Candidates{"東京", "東京都"}));
  EXPECT_EQ(LookupReading("やまだ"), (Candidates{"山田"}));
  UseDictionaryFiles({Fixture("skk_extra.jisyo"), Fixture("skk_fixture.jisyo")});
  EXPECT_EQ(LookupReading("とうきょう"), (Candidates{"東京都", "東京"}));
}

TEST(KanjiDictionary, MissingFilesGiveNoReadings) {
  UseDictionaryFiles({"/nonexistent/SKK-JISYO.L"});
  EXPECT_FALSE(DictionaryFilesPresent());
  EXPECT_FALSE(LoadDictionary());
  EXPECT_EQ(ConversionCandidates("とうきょう"), Candidates{});
  UseDictionaryFiles({});
  EXPECT_FALSE(LoadDictionary());
}

// The dictionary Debian ships, where it is installed (it is no build dependency).
TEST(KanjiDictionary, DebianDictionaryWhenInstalled) {
  std::vector<std::string> files = DefaultDictionaryFiles();
  if (files.empty()) GTEST_SKIP() << "skkdic is not installed";
  UseDictionaryFiles(files);
  ASSERT_TRUE(LoadDictionary());
  Candidates tokyo = LookupReading("とうきょう");
  ASSERT_FALSE(tokyo.empty());
  EXPECT_EQ(tokyo[0], "東京");
  Candidates kaku = ConversionCandidates("かく");
  EXPECT_NE(std::find(kaku.begin(), kaku.end(), "書く"), kaku.end());
  // No okurigana with a small kana: 問 + うきょう is no word.
  for (const Text& c : ConversionCandidates("とうきょう")) EXPECT_EQ(c.find("きょう"), Text::npos) << c;
  // The sentence typed word by word, each fitting candidate first.
  EXPECT_EQ(ConversionCandidates("わたし").at(0), "私");
  EXPECT_EQ(ConversionCandidates("はがっこう").at(0), "は学校");
  EXPECT_EQ(ConversionCandidates("にいく", 4).at(0), "に行く");
}

}  // namespace
