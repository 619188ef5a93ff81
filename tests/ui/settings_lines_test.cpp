#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/settings.h"

namespace {

// The one reading of a settings file's lines, shared by the settings and the
// child-program menu: what one of them sees as a line, the other does too.
TEST(SettingsLines, LineEndsEmptyLinesAndTheLastLine) {
  struct Case {
    std::string text;
    std::vector<Text> lines;
  } const cases[] = {
      {"A=1\r\nB=2\r\n", {"A=1", "B=2"}},
      {"A=1\nB=2\rC=3", {"A=1", "B=2", "C=3"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},      // an empty line stays a line: menu texts and commands pair up
      {"A\n\rB", {"A", "", "B"}},              // LF CR is two line ends
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SettingsLines(c.text), c.lines);
  }
}

TEST(SettingsLines, ALongLineIsCutAtACharacter) {
  const Text head = "FEPCMD1=" + std::string(246, 'a');   // 254 bytes
  // 漢 (0x8A 0xBF) takes bytes 255 and 256: cut at 255 it would leave its lead byte.
  std::vector<Text> lines = SettingsLines(head + "漢b\r\n" + std::string(300, 'x'));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[1], std::string(255, 'x'));
  ApplyInstallSettings(head + "漢b\r\n");
  EXPECT_EQ(InstallSettings.fepCommand[1], std::string(246, 'a'));
}

}  // namespace
