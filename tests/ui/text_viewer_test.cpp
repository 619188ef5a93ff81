/*
 * Runs the text viewer on numbered lines and checks which of them its window shows after a script
 * of keys. Leaving the viewer puts the old screen back, so the scrolling tests end their keys with
 * a dump before ESC and read the window from the dump file.
 */
#include "ui/text_viewer.h"

#include <cstdio>
#include <fstream>

#include "ui_test_support.h"

namespace {

class TextViewerTest : public UiTest {
 protected:
  std::vector<Text> Lines(int n) {
    std::vector<Text> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line" + std::to_string(i));
    return lines;
  }
  // The first line shown in the window after the keys (the viewer's top row is 5).
  std::string TopAfter(int n, const std::string& keys) {
    Keys(keys + "<DUMP><ESC>");
    SetScreenDumpPath(dump);
    // The old dump is deleted so that a run that writes none cannot pass on earlier rows.
    std::remove(dump.c_str());
    TextViewer(10, 5, 30, 10, Lines(n), " T ");
    std::ifstream in(dump);
    std::string row;
    // Five reads leave row holding screen row 5; substr(10) then starts at column 11, where the
    // text begins.
    for (int i = 0; i < 5 && std::getline(in, row); ++i) {
    }
    SetScreenDumpPath("");
    return RightTrimmed(row.substr(10));
  }
  static std::string RightTrimmed(const std::string& s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? "" : s.substr(0, e + 1);
  }
  // One file per test: CTest runs the tests of this program side by side.
  std::string dump = ::testing::TempDir() + "viewer_dump_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

TEST_F(TextViewerTest, ScrollsLineByLineWithinTheText) {
  EXPECT_EQ(TopAfter(7, "<DOWN><ROLLUP>"), "line1");  // 7 lines in 10 rows: nothing scrolls
  // With 12 lines in 10 rows the last possible top is 12 - 10 + 1 = 3, so a third DOWN has no
  // effect.
  EXPECT_EQ(TopAfter(12, "<DOWN><DOWN>"), "line3");
  EXPECT_EQ(TopAfter(12, "<DOWN><DOWN><DOWN>"), "line3");
  EXPECT_EQ(TopAfter(12, "<DOWN><DOWN><UP><UP><UP>"), "line1");
  EXPECT_EQ(TopAfter(12, "<ROLLUP>"), "line2");  // one line, not a page
  EXPECT_EQ(TopAfter(12, "<C-X><C-X><C-E>"), "line2");
}

// The whole window after the keys: rows 5 to 14, from column 11.
TEST_F(TextViewerTest, TheWindowShowsTheLinesFromTheFirstOn) {
  auto window = [&](int n, const std::string& keys) {
    Keys(keys + "<DUMP><ESC>");
    SetScreenDumpPath(dump);
    std::remove(dump.c_str());
    TextViewer(10, 5, 30, 10, Lines(n), " T ");
    SetScreenDumpPath("");
    std::ifstream in(dump);
    std::vector<std::string> rows;
    std::string row;
    for (int y = 1; y <= 25 && std::getline(in, row); ++y)
      if (y >= 5 && y <= 14) rows.push_back(RightTrimmed(row.substr(10)));
    return rows;
  };
  auto lines = [](int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back("line" + std::to_string(i));
    return v;
  };
  std::vector<std::string> seven = lines(1, 7);
  // Rows below a short text come back as empty strings, so three are added to match.
  seven.resize(10);
  EXPECT_EQ(window(7, "<DOWN><C-X>"), seven);
  EXPECT_EQ(window(12, "<DOWN><DOWN>"), lines(3, 12));
  EXPECT_EQ(window(12, "<DOWN><DOWN><DOWN>"), lines(3, 12));
  EXPECT_EQ(window(12, "<DOWN><DOWN><UP><UP>"), lines(1, 10));
  EXPECT_EQ(window(12, "<UP><ROLLDOWN>"), lines(1, 10));
  EXPECT_EQ(window(12, "<ROLLUP><ROLLUP><ROLLDOWN>"), lines(2, 11));
  // Keys that do not scroll change nothing.
  EXPECT_EQ(window(12, "<LEFT><RIGHT><ENTER>a<HOME>"), lines(1, 10));
}

TEST_F(TextViewerTest, ScreenComesBack) {
  FillChar(1, 1, 80, 25, 'v');
  // The screen is copied before the viewer draws over it; characters and attributes are separate
  // arrays, so both are compared.
  TextScreen before = gScreen;
  Keys("<DOWN><ESC>");
  TextViewer(10, 5, 30, 10, Lines(12), " T ");
  EXPECT_EQ(0, memcmp(before.chars, gScreen.chars, sizeof before.chars));
  EXPECT_EQ(0, memcmp(before.attrs, gScreen.attrs, sizeof before.attrs));
}

}  // namespace
