/*
 * Feeds RewrapText a table of Shift-JIS texts, each with a width in bytes, and compares the whole
 * result. Between them the rows cover where a long line is cut, which line ends are accepted and
 * what becomes of the bytes next to a line end. The expected texts come from CrLfLines, so lines
 * are expected to end in CR LF whatever ends they came in with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagebind/rewrap.h"
#include "tests/pagebind/test_support.h"

namespace {

TEST(RewrapText, CutsLongLinesKeepingDoubleByteCharactersWhole) {
  struct Case {
    const char* name;
    std::string source;
    int width;
    std::string expected;
  };
  const std::string x60(60, 'x');
  // In the row with two 亜 the text is 8 letters and then 88 9F 88 9F. Byte 10 is the first 9F,
  // which completes a character, so the cut falls after 10 bytes and not after 9.
  const std::vector<Case> cases = {
      {"150 bytes at 60", std::string(150, 'x') + "\r\nnext\r\n", 60,
       CrLfLines({x60, x60, std::string(30, 'x'), "next"})},
      {"byte 10 a lead byte: 9 bytes, the character carried", "abcdefghiあjk\r\n", 10,
       CrLfLines({"abcdefghi", "あjk"})},
      {"byte 10 a trail of lead class (亜 = 88 9F)", "abcdefgh亜亜\r\n", 10,
       CrLfLines({"abcdefgh亜", "亜"})},
      {"exactly the width: no empty piece", "0123456789\r\nz\r\n", 10, CrLfLines({"0123456789", "z"})},
      {"one byte over", "0123456789A\r\n", 10, CrLfLines({"0123456789", "A"})},
      {"short lines and empty ones unchanged", "ab\r\n\r\ncd\r\n", 10, CrLfLines({"ab", "", "cd"})},
      {"width 2 through double-byte text", "aあい\r\n", 2, CrLfLines({"a", "あ", "い"})},
      {"a lone lead byte ending a full line joins the next line", "abcdefghi\x82\r\n\xA0z\r\n", 10,
       CrLfLines({"abcdefghi", "\x82\xA0z"})},
      {"Linux line ends", "ab\ncd\n", 10, CrLfLines({"ab", "cd"})},
      {"a lone CR keeps the byte after it", "ab\rcd\r\n", 10, CrLfLines({"ab", "cd"})},
      {"last line without a line end", "abc", 10, CrLfLines({"abc"})},
      // The bytes after the last cut belong to the text: they are written.
      {"long last line without a line end", std::string(61, 'x'), 60, CrLfLines({x60, "x"})},
      {"empty text", "", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RewrapText(c.source, c.width), c.expected);
  }
}

}  // namespace
