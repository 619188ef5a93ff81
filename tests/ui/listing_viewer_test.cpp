/*
 * Tests how a listing is cut into columns and how its viewer scrolls and ends. The cutting is
 * checked directly. The viewer holds control until a key ends it, so the keys are queued
 * beforehand and a dump key among them writes the screen to a file while the listing is still
 * open. The tests then read the text rows and the position line back from that file.
 */
#include "ui/listing_viewer.h"

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "ui_test_support.h"

namespace {

TEST(ListingColumnsTest, ACharacterCutByAnEdgeShowsAsABlank) {
  struct Case {
    Text line;
    size_t first, width;
    Text shown;
  } cases[] = {
      {"abcdef", 0, 4, "abcd"},
      {"abcdef", 2, 3, "cde"},
      {"ab", 0, 4, "ab  "},
      {"ab", 5, 3, "   "},
      {"あいう", 0, 4, "あい"},
      {"あいう", 1, 4, " い "},   // あ cut at the left, う at the right
      {"あいう", 2, 3, "い "},
      {"aあ", 0, 2, "a "},
      {"ｱｲｳ", 1, 2, "ｲｳ"},       // half-width katakana are one byte each
  };
  // The first column counts from 0 here, while the position line under the window counts from 1.
  for (const Case& c : cases) EXPECT_EQ(ListingColumns(c.line, c.first, c.width), c.shown) << c.line << " " << c.first;
}

class ListingViewerTest : public UiTest {
 protected:
  // The first row of text (row 4, from column 2) after the keys, and the row
  // under the window that says where it stands.
  std::pair<std::string, std::string> After(const std::vector<Text>& lines, const std::string& keys, int& ended) {
    // The dump key must come before ESC; afterwards the listing would no longer be on the screen.
    Keys(keys + "<DUMP><ESC>");
    SetScreenDumpPath(dump);
    // With any earlier dump gone, a case that writes none finds no rows instead of passing on old
    // ones.
    std::remove(dump.c_str());
    ended = ShowListing(" T ", "", lines, {13});
    SetScreenDumpPath("");
    std::ifstream in(dump);
    std::vector<std::string> rows;
    for (std::string row; rows.size() < 25 && std::getline(in, row);) rows.push_back(row);
    // A short or absent dump gives two empty strings, so the comparisons fail without indexing
    // past the end.
    if (rows.size() < 24) return {};
    auto trimmed = [](const std::string& s) {
      size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
      // A blank row has no first non-space; substr from npos would throw.
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    return {trimmed(rows[3].substr(1)), trimmed(rows[23])};
  }
  // Named after the running test, so the tests of this fixture do not share a dump file.
  std::string dump = ::testing::TempDir() + "listing_dump_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

// 40 lines in 19 rows; the first line 100 bytes wide, so the window goes 24
// columns to the right at the most, 8 at a time.
TEST_F(ListingViewerTest, ScrollsByLinesPagesAndColumnsWithinTheListing) {
  std::vector<Text> lines;
  // The window shows 78 columns. At offset 24, 76 of the 100 bytes remain, and the blanks after
  // them are trimmed off.
  lines.push_back("0123456789" + Text(90, 'w'));
  for (int i = 2; i <= 40; ++i) lines.push_back("line" + std::to_string(i));
  struct Case {
    std::string keys, top, where;
  } cases[] = {
      {"", "0123456789" + std::string(68, 'w'), U8(u8"行 1-19 / 40  桁 1")},
      {"<DOWN><DOWN><UP>", "line2", U8(u8"行 2-20 / 40  桁 1")},
      {"<UP>", "0123456789" + std::string(68, 'w'), U8(u8"行 1-19 / 40  桁 1")},
      {"<ROLLUP>", "line20", U8(u8"行 20-38 / 40  桁 1")},
      {"<ROLLUP><ROLLUP><ROLLUP><DOWN>", "line22", U8(u8"行 22-40 / 40  桁 1")},
      {"<ROLLUP><ROLLUP><ROLLDOWN>", "line3", U8(u8"行 3-21 / 40  桁 1")},
      {"<S-HOME>", "line22", U8(u8"行 22-40 / 40  桁 1")},
      {"<S-HOME><HOME>", "0123456789" + std::string(68, 'w'), U8(u8"行 1-19 / 40  桁 1")},
      {"<RIGHT>", "89" + std::string(76, 'w'), U8(u8"行 1-19 / 40  桁 9")},
      {"<RIGHT><RIGHT><RIGHT><RIGHT>", std::string(76, 'w'), U8(u8"行 1-19 / 40  桁 25")},
      {"<RIGHT><RIGHT><LEFT>", "89" + std::string(76, 'w'), U8(u8"行 1-19 / 40  桁 9")},
  };
  for (const Case& c : cases) {
    int ended = 0;
    auto [top, where] = After(lines, c.keys, ended);
    EXPECT_EQ(top, c.top) << c.keys;
    EXPECT_EQ(where, c.where) << c.keys;
    // ESC ends the listing with 27 although only 13 is in the list of ending keys.
    EXPECT_EQ(ended, 27) << c.keys;
  }
  // RETURN is one of the keys that end it here; the screen comes back.
  const std::string before = Row(4);
  Keys("<DOWN><ENTER>");
  EXPECT_EQ(ShowListing(" T ", "", lines, {13}), 13);
  EXPECT_EQ(Row(4), before);
}

TEST_F(ListingViewerTest, AListingFileIsShownLineByLine) {
  InitDrives(::testing::TempDir());
  const std::string host = ::testing::TempDir() + "LISTING" + std::to_string(getpid()) + ".TXT";
  // The file covers an empty line and a last line without a line end; both count, which makes
  // four.
  std::ofstream(host, std::ios::binary) << "first\r\nsecond line\r\n\r\nlast without end";
  std::vector<std::string> shown;
  Keys("<DUMP><ESC>");
  SetScreenDumpPath(dump);
  std::remove(dump.c_str());
  const int ended = ShowListingFile(" T ", "", HostToDos(host), {});
  SetScreenDumpPath("");
  EXPECT_EQ(ended, 27);
  std::ifstream in(dump);
  std::vector<std::string> rows;
  for (std::string row; rows.size() < 25 && std::getline(in, row);) rows.push_back(row);
  ASSERT_GE(rows.size(), 24u);
  for (int r = 3; r < 7; ++r) {
    std::string t = rows[static_cast<size_t>(r)].substr(1);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an empty
    // string.
    shown.push_back(t.substr(0, t.find_last_not_of(' ') + 1));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second line", "", "last without end"}));
  EXPECT_NE(rows[23].find(U8(u8"行 1-4 / 4")), std::string::npos);
  // A file that does not exist returns -1, distinct from the key codes; no keys are queued for
  // this call.
  EXPECT_EQ(ShowListingFile(" T ", "", HostToDos(host + ".none"), {}), -1);
  std::remove(host.c_str());
}

}  // namespace
