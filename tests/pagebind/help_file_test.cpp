// The viewer's reader against help files that pagebind writes, and against files
// made by hand where pagebind would never write such bytes.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pagebind/test_support.h"

namespace {

std::vector<std::string> Lines(int count, const std::string& prefix) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// A header of the given numbers and one page of `pageBytes` from block 1 on, the page
// padded with "@" to whole blocks.
std::string HandMadeFile(const std::string& pageBytes) {
  // Rounds up to whole 80-byte blocks: the 7 bytes of "a\r\n/P\r\n" give (7 + 79) / 80 = 1 block.
  // The header's third number is the block after the page, here 1 + 1 = 2, which is how the reader
  // learns where the page ends.
  int blocks = static_cast<int>((pageBytes.size() + 79) / 80);
  std::string header = "1 1 " + std::to_string(1 + blocks) + "\r\n";
  // The header must fill block 0 exactly, or the page would not begin at block 1 as its table
  // entry says.
  header.resize(80, ' ');
  std::string page = pageBytes;
  page.resize(static_cast<size_t>(blocks) * 80, '@');
  return header + page;
}

TEST(HelpFileReader, ReadsBackThePagesPagebindWrote) {
  const std::vector<std::vector<std::string>> pages = {
      {"ＨＥＬＰの使い方", "", "ROLL UP で次の頁へ"},
      {"/MENU", "作業選択の説明", "A)入力の仕方        /3", "B)終わり            /0", std::string(70, 'm')},
      Lines(99, "line "),
  };
  ScratchDir dir;
  std::vector<std::string> source;
  for (const auto& page : pages) {
    source.insert(source.end(), page.begin(), page.end());
    source.push_back("/P");
  }
  WriteBytes(dir.File("SRC.TXT"), CrLfLines(source));
  ASSERT_EQ(RunPagebindProgram(dir.path, {"SRC.TXT", "TAVRO.HLP"}, "").exitCode, 0);
  const std::string path = dir.File("TAVRO.HLP");

  HelpIndex index;
  ASSERT_EQ(ReadHelpIndex(path, index), kHelpReadOk);
  ASSERT_EQ(index.pageCount, 3);
  // Three pages need five header numbers, and with the note and its fill the header takes 1920
  // bytes, which is 24 blocks of 80. Page 1 therefore starts at block 24.
  EXPECT_EQ(index.pageStart[1], 24);
  const long fileBlocks = static_cast<long>(ReadBytes(path).size() / 80);
  // The table holds one entry more than there are pages. Entry 4 marks the end of page 3 and so
  // has to equal the file's length in blocks.
  EXPECT_EQ(index.pageStart[4], fileBlocks);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(index.pageStart[k], index.pageStart[k + 1]);
    HelpPage page;
    ASSERT_EQ(ReadHelpPage(path, index, k, page), kHelpReadOk);
    const auto& expected = pages[static_cast<size_t>(k - 1)];
    const int count = static_cast<int>(expected.size());
    ASSERT_EQ(HelpPageLineCount(page), count);
    // The page's slots count from 1 while the expected vector counts from 0, hence the two
    // indexes.
    for (int i = 1; i <= count; ++i) EXPECT_EQ(page.line[static_cast<size_t>(i)], expected[static_cast<size_t>(i - 1)]);
    // The "/P" line with its fill, as far as a slot holds it; nothing after it.
    const std::string& end = page.line[static_cast<size_t>(count + 1)];
    // At least one "@" follows "/P" because pagebind's page fill runs from 1 to 80 bytes and is
    // not empty even when the page already ends on a block boundary.
    EXPECT_EQ(end.substr(0, 3), "/P@");
    EXPECT_EQ(end.find_first_not_of('@', 2), std::string::npos);
    for (int i = count + 2; i <= kHelpLineSlots; ++i) EXPECT_EQ(page.line[static_cast<size_t>(i)], "");
  }
}

TEST(HelpFileReader, KeepsSeventyBytesALineAndPutsTheRestIntoSlotOneHundred) {
  std::string bytes;
  std::string overflow;  // lines 98 on, which all land in slot 100
  for (int i = 1; i <= 130; ++i) {
    bytes += "L" + std::to_string(i) + "\r\n";
    // Two lines come before L1, so Li belongs in slot i + 2: L97 takes slot 99 and L98 is the
    // first to reach slot 100.
    if (i >= 98) overflow += "L" + std::to_string(i);
  }
  // The CR after "b" has no LF behind it and still ends the line, so L1 opens slot 3. The 75 bytes
  // of "w" exceed a slot by five.
  bytes = std::string(75, 'w') + "\r\n" + "a\nb\r" + bytes + "/P\r\n";
  ScratchDir dir;
  WriteBytes(dir.File("H.HLP"), HandMadeFile(bytes));
  HelpIndex index;
  ASSERT_EQ(ReadHelpIndex(dir.File("H.HLP"), index), kHelpReadOk);
  HelpPage page;
  ASSERT_EQ(ReadHelpPage(dir.File("H.HLP"), index, 1, page), kHelpReadOk);
  EXPECT_EQ(page.line[1], std::string(70, 'w'));
  EXPECT_EQ(page.line[2], "ab");  // a lone LF splits nothing
  EXPECT_EQ(page.line[3], "L1");
  EXPECT_EQ(page.line[99], "L97");
  // The later lines are joined without separators and cut at 70 bytes: L98 and L99 take 6 bytes,
  // L100 to L115 the other 64.
  EXPECT_EQ(page.line[100], overflow.substr(0, 70));
  EXPECT_EQ(page.line[101], "");
  // The "/P" arrives when slot 100 is already full, so no slot begins with it and the count is the
  // full 100.
  EXPECT_EQ(HelpPageLineCount(page), 100);
}

TEST(HelpFileReader, RefusesBrokenHeaders) {
  struct Case { const char* name; std::string bytes; HelpReadStatus status; int pages; };
  // A header is the page count n followed by n + 1 block numbers, separated by blanks or line
  // ends. "2 1 2 3" is complete, while 2, 24, 25 lacks the end of page 2. Block numbers must fit a
  // signed 16-bit integer, which 40000 exceeds.
  const std::vector<Case> cases = {
      {"no pages is a valid header", "0\r\n1\r\n", kHelpReadOk, 0},
      {"numbers on one line", "2 1 2 3", kHelpReadOk, 2},
      {"empty file", "", kHelpBroken, 0},
      {"a table number missing", "       2\r\n      24\r\n      25\r\n", kHelpBroken, 0},
      {"not a number", "       1\r\n      2x\r\n      25\r\n", kHelpBroken, 0},
      {"beyond 16 bits", "1\r\n24\r\n40000\r\n", kHelpBroken, 0},
      {"more pages than the table holds", "101\r\n", kHelpBroken, 0},
      {"a negative page count", "-1\r\n24\r\n", kHelpBroken, 0},
      {"a source text, not a help file", "Help\r\n/P\r\n", kHelpBroken, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBytes(dir.File("H.HLP"), c.bytes);
    HelpIndex index;
    EXPECT_EQ(ReadHelpIndex(dir.File("H.HLP"), index), c.status);
    // A refused header must report no pages, even where its first number was readable, as with the
    // missing table number.
    EXPECT_EQ(index.pageCount, c.pages);
  }
}

TEST(HelpFileReader, ReportsMissingFilesPagesAndBlocks) {
  ScratchDir dir;
  HelpIndex index;
  EXPECT_EQ(ReadHelpIndex(dir.File("NONE.HLP"), index), kHelpNotFound);

  const std::string file = HandMadeFile("a\r\n/P\r\n");
  WriteBytes(dir.File("H.HLP"), file);
  ASSERT_EQ(ReadHelpIndex(dir.File("H.HLP"), index), kHelpReadOk);
  HelpPage page;
  // Page numbers start at 1 and this file has one page, so 0 and 2 lie on either side of the valid
  // range.
  EXPECT_EQ(ReadHelpPage(dir.File("H.HLP"), index, 0, page), kHelpBroken);
  EXPECT_EQ(ReadHelpPage(dir.File("H.HLP"), index, 2, page), kHelpBroken);
  // The index comes from the good file, so the missing file has to be noticed by the page reader
  // itself.
  EXPECT_EQ(ReadHelpPage(dir.File("NONE.HLP"), index, 1, page), kHelpNotFound);

  // The table promises a block the file lacks: what is there is kept.
  index.pageStart[2] = 3;
  // Page 1 now claims blocks 1 and 2, but the 160-byte file ends after block 1.
  EXPECT_EQ(ReadHelpPage(dir.File("H.HLP"), index, 1, page), kHelpBroken);
  EXPECT_EQ(page.line[1], "a");
  // The page would end at block 0, before its own start at block 1. Such a table must be refused
  // and not turned into a negative length.
  index.pageStart[2] = 0;
  EXPECT_EQ(ReadHelpPage(dir.File("H.HLP"), index, 1, page), kHelpBroken);
}

}  // namespace
