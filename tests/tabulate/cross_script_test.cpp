// The cross tabulation script: the sets read from its lines, the scripts the
// engine refuses, and the stamp that notices a changed script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dos_drives.h"
#include "tabulate/cross_script.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// item/method pairs of each set, with K, for comparing.
std::string Shape(const std::vector<CrossSet>& sets) {
  std::string s;
  for (const CrossSet& set : sets) {
    s += "[";
    for (int p = 1; p <= set.count; ++p) {
      if (p > 1) s += " ";
      s += std::to_string(set.position[p].item) + ":" + std::to_string(set.position[p].method);
    }
    s += " K" + std::to_string(set.keyCount) + "]";
  }
  return s;
}

TEST(CrossScript, SetsAreReadLineByLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string shape;
  } cases[] = {
      {{"1", "3", "2", "1", "/NEXT", "3", "4", "10/5", "1", "5", "2", "/NEXT", "/END"},
       "[1:3 2:1 K2][3:4 1:5 K1][ K0]"},
      {{"/END"}, "[ K0]"},
      {{"1", "3", "/NEXT", "/NEXT", "/END"}, "[1:3 K1][ K0][ K0]"},
      // A position cut short by the end of its set does not count.
      {{"1", "3", "2", "/NEXT", "/END"}, "[1:3 K1][ K0]"},
      {{"1", "4", "/NEXT", "/END"}, "[ K0][ K0]"},
      // Without "/END" the file's end ends the set; lines after "/END" are not read.
      {{"2", "2"}, "[2:2 K1]"},
      {{"2", "2", "/END", "x", "y"}, "[2:2 K1]"},
  };
  for (const Case& c : cases) {
    std::vector<CrossSet> sets;
    EXPECT_TRUE(ParseCrossScript(Crlf(c.lines), 4, sets)) << c.shape;
    EXPECT_EQ(Shape(sets), c.shape);
  }
  std::vector<CrossSet> sets;
  ASSERT_TRUE(ParseCrossScript(Crlf({"1", "4", " 2.5/-1", "2", "4", "10/abc", "3", "5", "2", "/NEXT", "/END"}), 3, sets));
  EXPECT_EQ(sets[0].position[1].classWidth, 2.5);
  EXPECT_EQ(sets[0].position[1].classBase, -1);
  EXPECT_EQ(sets[0].position[2].classWidth, 10);
  EXPECT_EQ(sets[0].position[2].classBase, 0);
  EXPECT_EQ(sets[0].position[3].nullHandling, 2);
  EXPECT_TRUE(sets[0].HasMean());
}

// What the dialogue cannot have written for this design is no script.
TEST(CrossScript, ScriptsThatAreRefused) {
  std::vector<std::string> twenty;
  for (int i = 0; i < 21; ++i) twenty.insert(twenty.end(), {"1", "3"});
  twenty.push_back("/END");
  const std::vector<std::vector<std::string>> cases = {
      {"5", "3", "/END"},                     // no such item
      {"0", "3", "/END"},
      {"1", "6", "/END"},                     // no such method
      {"1", "4", "0", "/END"},                // width 0
      {"1", "4", "/5", "/END"},               // no width
      {"1", "5", "1", "/END"},                // a mean item first
      {"1", "3", "2", "5", "1", "3", "3", "/END"},   // a mean item not last
      {"1", "3", "2", "5", "7", "/END"},      // null handling other than 1 or 2
      twenty,                                 // 21 positions
  };
  for (const std::vector<std::string>& lines : cases) {
    std::vector<CrossSet> sets;
    EXPECT_FALSE(ParseCrossScript(Crlf(lines), 4, sets)) << Crlf(lines);
  }
  std::vector<std::string> full(twenty.begin() + 2, twenty.end());
  std::vector<CrossSet> sets;
  EXPECT_TRUE(ParseCrossScript(Crlf(full), 4, sets));
  EXPECT_EQ(sets[0].count, kCrossPositions);
}

// The stamp: the same file matches; another content of the same size within
// the same second does not, nor does a missing file.
TEST(CrossScript, StampNoticesAChange) {
  char tmpl[] = "/tmp/cross-script-test.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  InitDrives(dir);
  const std::string path = "D:\\TEMPFILE.$$$";
  std::ofstream(dir + "/TEMPFILE.$$$", std::ios::binary) << Crlf({"1", "3", "/END"});
  ScriptStamp stamp, again;
  ASSERT_TRUE(TakeScriptStamp(path, stamp));
  ASSERT_TRUE(TakeScriptStamp(path, again));
  EXPECT_TRUE(SameStamp(stamp, again));
  std::vector<CrossSet> sets;
  EXPECT_TRUE(ReadCrossScript(path, stamp, 4, sets));
  std::ofstream(dir + "/TEMPFILE.$$$", std::ios::binary) << Crlf({"2", "3", "/END"});
  EXPECT_FALSE(ReadCrossScript(path, stamp, 4, sets));
  EXPECT_TRUE(sets.empty());
  std::filesystem::remove(dir + "/TEMPFILE.$$$");
  EXPECT_FALSE(TakeScriptStamp(path, again));
  EXPECT_FALSE(ReadCrossScript(path, stamp, 4, sets));
  EXPECT_FALSE(SameStamp(ScriptStamp{}, ScriptStamp{}));
  std::filesystem::remove_all(dir);
}

}  // namespace
