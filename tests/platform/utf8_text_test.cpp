// Telling UTF-8 files from Shift-JIS ones and converting them as they are read.
// Texts here are bytes: u8"" literals give UTF-8, "" literals Shift-JIS.
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct Converted {
  bool ok = false;
  std::string sjis;
  utf8::Converter state;
};

// Fed in pieces of `block` bytes, as a file arrives.
Converted Convert(const std::string& text, size_t block) {
  Converted c;
  bool ok = true;
  for (size_t i = 0; i < text.size() && ok; i += block)
    ok = utf8::ConvertBytes(c.state, text.data() + i, std::min(block, text.size() - i), c.sjis);
  c.ok = ok && utf8::FinishConversion(c.state, c.sjis);
  return c;
}

TEST(Utf8Check, TheMarkOrValidUtf8BeyondAscii) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"1,2,abc\r\n", false},                       // ASCII alone is read as it stands either way
      {"\xEF\xBB\xBF" "1,2\r\n", true},             // the mark alone decides
      {U8(u8"性別,年齢\r\n男,50\r\n"), true},
      {"性別,年齢\r\n男,50\r\n", false},            // Shift-JIS
      {"\x82\xA0", false},                          // あ in Shift-JIS: 82 is no UTF-8 lead byte
      {"\xE6\x97\xA5", true},                       // 日 in UTF-8, although E6 97 would be Shift-JIS too
      {"\xE6\x97", false},                          // cut short at the end
      {"\xC0\xAF", false},                          // an overlong form
      {"\xED\xA0\x80", false},                      // a surrogate
      {"\xEF\xBB\xBF" "\x82\xA0", true},            // the mark, then bytes that are no UTF-8
      {U8(u8"ok ") + "\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::IsUtf8Text(c.bytes), c.utf8) << c.bytes;
    // Byte by byte, as blocks that split every character.
    utf8::Check check;
    for (char b : c.bytes) utf8::CheckBytes(check, &b, 1);
    utf8::FinishCheck(check);
    EXPECT_EQ(utf8::IsUtf8(check), c.utf8) << c.bytes;
  }
}

TEST(Utf8Conversion, ToShiftJisInAnyBlocks) {
  struct Case {
    std::string utf8;
    std::string sjis;
  } cases[] = {
      {"\xEF\xBB\xBF" "a,b\r\n", "a,b\r\n"},                           // the mark goes
      {U8(u8"性別,\"東京都\"\r\nｶﾅ,①\r\n"), "性別,\"東京都\"\r\nｶﾅ,①\r\n"},  // NEC row 13 and half-width kana
      {U8(u8"〜−‖"), "\x81\x60\x81\x7C\x81\x61"},                    // as the input methods type them
      {U8(u8"か\u3099は\u309Aう\u3099"), "がぱう゛"},                   // decomposed kana composed
      {"\xEF\xBB\xBF", ""},
  };
  for (const Case& c : cases)
    for (size_t block : {1u, 2u, 3u, 64u}) {
      Converted r = Convert(c.utf8, block);
      EXPECT_TRUE(r.ok) << c.utf8 << " in blocks of " << block;
      EXPECT_EQ(r.sjis, c.sjis) << c.utf8 << " in blocks of " << block;
    }
}

TEST(Utf8Conversion, ACharacterShiftJisLacksStopsAtItsLine) {
  struct Case {
    std::string utf8;
    int line;
    const char* code;
    std::string before;   // what was converted up to it
  } cases[] = {
      {U8(u8"a\r\nb\r\nc😀d\r\n"), 3, "U+1F600", "a\r\nb\r\nc"},
      {U8(u8"x\ry\rz\u00E9"), 3, "U+00E9", "x\ry\rz"},                   // lines ended by CR alone
      {U8(u8"\"a\nb\",한\n"), 2, "U+D55C", "\"a\nb\","},
      {"\xEF\xBB\xBF" "ok\r\n\x82\xA0", 2, "0x82", "ok\r\n"},            // bytes that are no UTF-8
      {"\xEF\xBB\xBF" "a\rb\r\x82\xA0", 3, "0x82", "a\rb\r"},
      {U8(u8"a\u3099"), 1, "U+3099", "a"},                               // a mark after no kana
  };
  for (const Case& c : cases)
    for (size_t block : {1u, 5u, 64u}) {
      Converted r = Convert(c.utf8, block);
      EXPECT_FALSE(r.ok) << c.utf8;
      EXPECT_EQ(r.state.faultLine, c.line) << c.utf8;
      EXPECT_EQ(utf8::FaultCodeText(r.state), c.code) << c.utf8;
      EXPECT_EQ(r.sjis, c.before) << c.utf8;
    }
}

}  // namespace
