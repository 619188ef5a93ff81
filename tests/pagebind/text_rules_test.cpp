// The byte-class rule, the line splitting and the first pass's page checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagebind/byte_class.h"
#include "pagebind/page_scan.h"
#include "pagebind/source_text.h"

namespace {

std::vector<std::string> Repeat(int count, const std::string& line) {
  return std::vector<std::string>(static_cast<size_t>(count), line);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Positions count from 1. The result is 0 for a single byte, 1 for a lead byte, 2 for a trail byte
// and -1 outside the text. In 88 9F 88 9F every byte is of lead class, so position 3 is a lead
// only because two bytes of the run stand before it.
TEST(ByteClass, TellsLeadTrailAndSingleBytes) {
  struct Case { std::string text; int position; int expected; };
  const std::vector<Case> cases = {
      {"あ", 1, 1},           {"あ", 2, 2},          {"aあ", 3, 2},  {"aあ", 2, 1},
      {"ab", 1, 0},           {"ab", 2, 0},          {"ab", 0, -1},  {"ab", 3, -1},
      // 亜 is 88 9F: its trail byte is of lead class, so only the run's parity tells.
      {"亜亜", 3, 1},         {"亜亜", 4, 2},        {"x亜亜", 4, 1},
      // A half-width katakana (single byte above 0x7F) ends a run.
      {"ｱあ", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.position));
    EXPECT_EQ(ByteClass(c.text, c.position), c.expected);
  }
}

// A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines and the
// empty text none. A last line without an end still counts, and a CR alone ends a line without
// swallowing the byte after it.
TEST(SplitSourceLines, AcceptsDosAndLinuxLineEnds) {
  EXPECT_EQ(SplitSourceLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitSourceLines("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitSourceLines("a\rb\r\n\r\n"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_TRUE(SplitSourceLines("").empty());
}

TEST(ScanPages, RecordsPageEndsAndRefusesBrokenTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    PageScanStatus status;
    // Running byte offsets just past each /P line, with 2 bytes added per line for CR LF. For "a",
    // "/P", "bb", "", "/P" that is 3 + 4 = 7, then 7 + 4 + 2 + 4 = 17.
    std::vector<long> ends;
  };
  const std::string line70(70, 'x');
  const std::vector<Case> cases = {
      {"one page of two lines", {"a", "b", "/P"}, kScanOk, {10}},
      {"rest of the /P line counts", {"a", "/P next"}, kScanOk, {12}},
      {"several pages", {"a", "/P", "bb", "", "/P"}, kScanOk, {7, 17}},
      {"70-byte lines pass", {line70, "/P"}, kScanOk, {76}},
      {"empty lines after the last page", {"a", "/P", "", ""}, kScanOk, {7}},
      {"100 lines with the /P line", Join({Repeat(99, "x"), {"/P"}}), kScanOk, {99 * 3 + 4}},
      {"101 lines with the /P line", Join({Repeat(100, "x"), {"/P"}}), kScanPageTooLong, {}},
      {"a 71-byte line", {"a", line70 + "x", "/P"}, kScanLineTooLong, {}},
      {"line length is checked before the line count", Join({Repeat(100, "x"), {line70 + "x"}}),
       kScanLineTooLong, {}},
      {"no /P at all", {"a", "b"}, kScanNoPageEnd, {}},
      {"empty text", {}, kScanNoPageEnd, {}},
      {"lower-case /p is text", {"a", "/p"}, kScanNoPageEnd, {}},
      {"text after the last /P", {"a", "/P", "b"}, kScanTextAfterLastPage, {}},
      {"a space after the last /P", {"a", "/P", "", " "}, kScanTextAfterLastPage, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageTable table;
    PageScanStatus status = ScanPages(c.lines, table);
    EXPECT_EQ(status, c.status);
    // The page ends are compared only after a successful scan; for a refused text the status alone
    // is checked.
    if (status == kScanOk) {
      EXPECT_EQ(table.pageEnd, c.ends);
    }
  }
}

// Each page is a lone /P line of 2 + 2 bytes, so the hundredth page ends at 400. One page more is
// refused.
TEST(ScanPages, HoldsAtMostOneHundredPages) {
  PageTable table;
  EXPECT_EQ(ScanPages(Repeat(100, "/P"), table), kScanOk);
  EXPECT_EQ(table.pageEnd.size(), 100u);
  EXPECT_EQ(table.pageEnd.back(), 400);
  EXPECT_EQ(ScanPages(Repeat(101, "/P"), table), kScanTooManyPages);
}

}  // namespace
