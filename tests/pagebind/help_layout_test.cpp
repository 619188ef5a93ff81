// Header arithmetic, the instruction note and the help name rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagebind/help_layout.h"
#include "pagebind/help_names.h"
#include "pagebind/instruction_lines.h"

namespace {

TEST(LayoutHelpFile, PlacesHeaderAndPagesOnBlockBoundaries) {
  struct Case {
    const char* name;
    std::vector<long> ends;
    long headerBytes;
    int headerFill;
    long firstBlock;
    std::vector<long> nextBlock;
    std::vector<int> pageFill;
  };
  // The ends are running totals: 10, 100, 250 means pages of 10, 90 and 150 bytes, which fills of
  // 70, 70 and 10 bring to 1, 2 and 2 blocks. The header is n + 2 numbers of 10 bytes, 30 note
  // lines of 62 and a CR LF: for one page 30 + 1860 + 2 = 1892, and 28 more make 24 blocks.
  const std::vector<Case> cases = {
      {"one page of 10 bytes", {10}, 1892, 28, 24, {25}, {70}},
      {"a page ending on a boundary gets a whole block", {80}, 1892, 28, 24, {26}, {80}},
      {"three pages", {10, 100, 250}, 1912, 8, 24, {25, 27, 29}, {70, 70, 10}},
      {"a page one byte short of a boundary", {79}, 1892, 28, 24, {25}, {1}},
      {"100 pages", std::vector<long>(100, 0), 2882, 78, 37, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageTable table{c.ends};
    HelpLayout layout = LayoutHelpFile(table);
    EXPECT_EQ(layout.pageCount, static_cast<int>(c.ends.size()));
    EXPECT_EQ(layout.headerBytes, c.headerBytes);
    EXPECT_EQ(layout.headerFill, c.headerFill);
    EXPECT_EQ(layout.firstBlock, c.firstBlock);
    // The 100-page case gives no page lists; it is there for the header, where 2882 + 78 = 2960
    // bytes, or 37 blocks.
    if (!c.nextBlock.empty()) {
      EXPECT_EQ(layout.nextBlock, c.nextBlock);
      EXPECT_EQ(layout.pageFill, c.pageFill);
    }
  }
}

// The note is Shift-JIS after compilation; a character the compiler encodes other
// than as two bytes would shift the whole file.
TEST(InstructionLines, AreSixtyShiftJisBytesEach) {
  for (int i = 0; i < kInstructionLineCount; ++i) {
    SCOPED_TRACE(i + 1);
    // The header arithmetic counts 62 bytes a line with CR LF, so a line of another length would
    // move the pages off the blocks the table names.
    EXPECT_EQ(std::strlen(kInstructionLines[i]), 60u);
  }
  // ＭＳ－ＤＯＳ: the full-width hyphen is 81 7C in CP932.
  EXPECT_NE(std::string(kInstructionLines[4]).find("\x82\x6C\x82\x72\x81\x7C\x82\x63"), std::string::npos);
}

TEST(CompleteHelpName, DerivesAndExtendsTheName) {
  struct Case { std::string text, help, expected; };
  // Without a help name, the text's file name is cut at its first dot, so "a.b.c" gives "a.HLP"; a
  // dot in first place does not count as an extension. A given name gets .HLP if it has no dot,
  // which is why "out." stays as it is.
  const std::vector<Case> cases = {
      {"test.txt", "", "test.HLP"},
      {"TEST.TXT", "", "TEST.HLP"},
      {"notes", "", "notes.HLP"},
      {"a.b.c", "", "a.HLP"},
      {"test.txt", "out", "out.HLP"},
      {"test.txt", "out.bin", "out.bin"},
      {"test.txt", "out.", "out."},
      // Only the file name counts, not the folders before it.
      {"./docs/help.txt", "", "./docs/help.HLP"},
      {"v1.2/help", "", "v1.2/help.HLP"},
      {"test.txt", "v1.2/out", "v1.2/out.HLP"},
      {"dir/.hidden", "", "dir/.hidden.HLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.help);
    EXPECT_EQ(CompleteHelpName(c.text, c.help), c.expected);
  }
}

TEST(IsRewrapFileName, IgnoresLetterCaseAndFolders) {
  for (const char* name : {"HELPTEMP.$$$", "helptemp.$$$", "HelpTemp.$$$", "./HELPTEMP.$$$", "/tmp/x/helptemp.$$$"})
    EXPECT_TRUE(IsRewrapFileName(name)) << name;
  // The last path component has to match as a whole: a longer name that merely ends the same way,
  // or a folder of that name, is not the temporary file.
  for (const char* name : {"HELPTEMP.$$", "HELPTEMP", "XHELPTEMP.$$$", "HELPTEMP.$$$/x"})
    EXPECT_FALSE(IsRewrapFileName(name)) << name;
}

}  // namespace
