#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

// UTF-8 text; plain narrow literals are Shift-JIS in this program.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string Pair(uint16_t code) { return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

TEST(SjisUnicode, NecAndIbmExtensions) {
  struct { uint16_t code; char32_t u; } table[] = {
      {0x8740, U'①'}, {0x8753, U'⑳'}, {0x8754, U'Ⅰ'}, {0x8782, U'№'}, {0x878A, U'㈱'},
      {0x8790, U'≒'}, {0x879A, U'∵'},                  // row 13, repeating signs of row 2
      {0xED40, U'纊'}, {0xEEEF, U'ⅰ'},                 // NEC-selected IBM extensions
      {0xFA40, U'ⅰ'}, {0xFA5C, U'纊'}, {0xFC4B, U'黑'}, // IBM extensions
      {0x8160, U'～'}, {0x815F, U'＼'}, {0x889F, U'亜'}, {0x84BE, U'╂'},
      {0x86BA, U'\u23CE'},                              // the PC-98 return-key glyph, our own table
  };
  for (auto& t : table) {
    EXPECT_EQ(sjis::ToUnicode(t.code >> 8, t.code & 0xFF), t.u) << std::hex << t.code;
  }
  // Unmapped: the gap after row 8, the rest of 0x85/0x86, a bad trail byte.
  EXPECT_EQ(sjis::ToUnicode(0x85, 0x40), 0u);
  EXPECT_EQ(sjis::ToUnicode(0x86, 0xBB), 0u);
  EXPECT_EQ(sjis::ToUnicode(0x88, 0x7F), 0u);
}

TEST(SjisUnicode, TheWayBackPrefersThePc98Code) {
  struct { char32_t u; uint16_t code; } table[] = {
      {U'≒', 0x81E0},  // JIS X 0208 before row 13
      {U'∵', 0x81E6},
      {U'¬', 0x81CA},
      {U'①', 0x8740},
      {U'ⅰ', 0xEEEF},  // the NEC-selected block before the IBM block
      {U'纊', 0xED40},
      {U'\u23CE', 0x86BA},
  };
  for (auto& t : table) EXPECT_EQ(sjis::FromUnicode(t.u), Pair(t.code)) << std::hex << uint32_t(t.u);
}

TEST(SjisUnicode, JisReadingsOfCp932CodesAreAcceptedOnTheWayIn) {
  EXPECT_EQ(sjis::FromUnicode(U'\u301C'), "\x81\x60");  // WAVE DASH
  EXPECT_EQ(sjis::FromUnicode(U'\u2212'), "\x81\x7C");  // MINUS SIGN
  EXPECT_EQ(sjis::FromUnicode(U'\u2016'), "\x81\x61");
  EXPECT_EQ(sjis::FromUnicode(U'¥'), "\x5C");
  // ... but they are not what the codes show as.
  EXPECT_EQ(sjis::ToUnicode(0x81, 0x60), U'～');
  EXPECT_EQ(sjis::SingleToUnicode(0x5C), U'\\');
}

TEST(SjisUnicode, SingleBytes) {
  EXPECT_EQ(sjis::SingleToUnicode('A'), U'A');
  EXPECT_EQ(sjis::SingleToUnicode(0x0D), U'\r');
  EXPECT_EQ(sjis::SingleToUnicode(0xA1), U'｡');
  EXPECT_EQ(sjis::SingleToUnicode(0xB1), U'ｱ');
  EXPECT_EQ(sjis::SingleToUnicode(0xDF), U'ﾟ');
  for (int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) EXPECT_EQ(sjis::SingleToUnicode(b), 0u) << b;
  EXPECT_EQ(sjis::FromUnicode(U'ｱ'), "\xB1");
  EXPECT_EQ(sjis::FromUnicode(U'ﾟ'), "\xDF");
  EXPECT_EQ(sjis::FromUnicode(U'\0'), std::string(1, '\0'));
  EXPECT_EQ(sjis::FromUnicode(U'\u20AC'), "");
  EXPECT_EQ(sjis::FromUnicode(U'\U0001F600'), "");
}

TEST(SjisUnicode, EveryMappedCodeComesBack) {
  int mapped = 0, duplicates = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!sjis::IsLead(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      char32_t u = sjis::ToUnicode(lead, trail);
      if (u == 0) continue;
      ++mapped;
      std::string back = sjis::FromUnicode(u);
      ASSERT_EQ(back.size(), 2u) << std::hex << lead << trail;
      uint16_t code = static_cast<uint16_t>((lead << 8) | trail);
      uint16_t got = static_cast<uint16_t>((uint8_t(back[0]) << 8) | uint8_t(back[1]));
      if (got != code) {
        // A repeated character: the way back is the lower code of the same character.
        ++duplicates;
        EXPECT_LT(got, code) << std::hex << code;
        EXPECT_EQ(sjis::ToUnicode(back[0], back[1]), u) << std::hex << code;
      }
    }
  }
  for (int b = 1; b < 256; ++b) {
    char32_t u = sjis::SingleToUnicode(b);
    if (u != 0) {
      EXPECT_EQ(sjis::FromUnicode(u), std::string(1, char(b))) << b;
    }
  }
  // JIS X 0208, row 13, both IBM blocks and the user-defined area are all there.
  EXPECT_GT(mapped, 9000);
  EXPECT_LT(duplicates, 500);
}

TEST(SjisUnicode, WholeStrings) {
  EXPECT_EQ(sjis::ToUtf8("ｺﾞﾐ$ 漢字①"), U8(u8"ｺﾞﾐ$ 漢字①"));
  EXPECT_EQ(sjis::FromUtf8(U8(u8"ｺﾞﾐ$ 漢字①")), "ｺﾞﾐ$ 漢字①");
  EXPECT_EQ(sjis::ToUtf8("\x86\xBA"), U8(u8"\u23CE"));
  // A lead byte at the end, a pair that is no character, a byte that is none.
  EXPECT_EQ(sjis::ToUtf8("a\x88"), "a?");
  EXPECT_EQ(sjis::ToUtf8("\x85\x40z"), "?@z");
  EXPECT_EQ(sjis::ToUtf8("\xFD"), "?");
  int dropped = -1;
  EXPECT_EQ(sjis::FromUtf8(U8(u8"a\u20ACb\U0001F600c"), &dropped), "abc");
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(sjis::FromUtf8("ok", &dropped), "ok");
  EXPECT_EQ(dropped, 0);
}

// Decomposed kana (a base and U+3099 or U+309A, as macOS file names and some
// input methods have them) come in as the composed characters of Shift-JIS.
TEST(SjisUnicode, DecomposedKanaAreComposed) {
  struct Case {
    const char8_t* utf8;
    const char* sjis;
    int dropped;
  } cases[] = {
      {u8"か\u3099き\u3099", "がぎ", 0},
      {u8"は\u309Aホ\u309A", "ぱポ", 0},
      {u8"ウ\u3099ゝ\u3099ヽ\u3099", "ヴゞヾ", 0},
      // No composed form in Shift-JIS: the mark stands on its own, spaced.
      {u8"う\u3099ワ\u3099", "う゛ワ゛", 0},
      {u8"が\u3099", "が゛", 0},
      {u8"ｶ\u3099ﾊ\u309A", "ｶﾞﾊﾟ", 0},
      // After anything but kana the mark has no meaning.
      {u8"a\u3099", "a", 1},
      {u8"\u3099x", "x", 1},
  };
  for (const Case& c : cases) {
    int dropped = -1;
    EXPECT_EQ(sjis::FromUtf8(U8(c.utf8), &dropped), c.sjis) << U8(c.utf8);
    EXPECT_EQ(dropped, c.dropped) << U8(c.utf8);
  }
}

TEST(SjisUnicode, Utf8Decoding) {
  struct { std::string bytes; char32_t first; size_t advance; } table[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'é', 2},
      {"\xE6\x97\xA5", U'日', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\x80", 0xFFFD, 1},          // overlong
      {"\xE0\x80\x80", 0xFFFD, 1},      // overlong
      {"\xED\xA0\x80", 0xFFFD, 1},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1},  // beyond U+10FFFF
      {"\xE6\x97", 0xFFFD, 1},          // cut short
      {"\xE6" "A", 0xFFFD, 1},          // not continued
      {"\x80", 0xFFFD, 1},              // a stray continuation byte
  };
  for (auto& t : table) {
    size_t pos = 0;
    EXPECT_EQ(sjis::DecodeUtf8(t.bytes, pos), t.first) << t.bytes;
    EXPECT_EQ(pos, t.advance) << t.bytes;
  }
  for (char32_t c : {U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string s;
    sjis::AppendUtf8(s, c);
    size_t pos = 0;
    EXPECT_EQ(sjis::DecodeUtf8(s, pos), c);
    EXPECT_EQ(pos, s.size());
  }
  std::string s;
  sjis::AppendUtf8(s, 0xD800);
  EXPECT_EQ(s, "\xEF\xBF\xBD");
}

TEST(SjisUnicode, CertainlyWide) {
  for (char32_t c : {U'あ', U'ア', U'漢', U'Ａ', U'　', U'、', U'㈱', U'～', U'￥', U'〓'}) {
    EXPECT_TRUE(sjis::IsCertainlyWide(c)) << std::hex << uint32_t(c);
  }
  // Narrow, and East-Asian ambiguous: the display places the cursor after these itself.
  for (char32_t c : {U'A', U'ｱ', U'○', U'×', U'→', U'※', U'①', U'Ⅰ', U'─', U'α', U'■', U'\u23CE', U'\u3248', U'▒'}) {
    EXPECT_FALSE(sjis::IsCertainlyWide(c)) << std::hex << uint32_t(c);
  }
}

}  // namespace
