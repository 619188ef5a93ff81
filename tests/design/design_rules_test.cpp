// The checks of the design windows: the base name of a new design and the room a
// rule editor's text field leaves within the rule line.
#include <gtest/gtest.h>

#include "core/rule_line.h"
#include "design/design_windows.h"
#include "design/rule_editors.h"
#include "platform/dos_drives.h"

namespace {

TEST(BaseName, OnlyAPlainNameOfTheFileSetIsTaken) {
  InitDrives("/tmp");
  struct Case {
    const char* typed;
    BaseNameCheck check;
    const char* name;
  } cases[] = {
      {"abc", kBaseNameAccepted, "ABC"},
      {"Survey01", kBaseNameAccepted, "SURVEY01"},
      {"", kBaseNameAccepted, ""},
      {"調査", kBaseNameAccepted, "調査"},
      {"a.dsn", kBaseNameHasPath, "A"},
      {"c:abc", kBaseNameHasPath, "ABC"},
      {"sub\\abc", kBaseNameHasPath, "ABC"},
      {"..", kBaseNameHasPath, ""},
      {"a*b", kBaseNameInvalid, "A*B"},
      {"a b", kBaseNameInvalid, "A B"},
  };
  for (const Case& c : cases) {
    Text name;
    EXPECT_EQ(CheckBaseName(c.typed, name), c.check) << c.typed;
    if (c.check == kBaseNameAccepted) {
      EXPECT_EQ(name, c.name) << c.typed;
    }
  }
}

TEST(RuleField, TheFieldKeepsTheWholeRuleLineWithin35Bytes) {
  const Text plain = DefaultRuleLine(false);  // 8 bytes
  struct Case {
    Text rule;
    char open, close;
    int most, width;
  } cases[] = {
      {plain, kAllowedOpen, kAllowedClose, 70, 27},
      {"\x01 \x02N\x06" "0123\x07\x08\x09", kAllowedOpen, kAllowedClose, 70, 27},
      {"\x01 \x02N\x06" "0123\x07\x08" "1:5\x09", kJumpOpen, kJumpClose, 57, 23},
      {plain, kAllowedOpen, kAllowedClose, 20, 20},                   // the screen's room is less
      {"\x01 \x02N", kAllowedOpen, kAllowedClose, 70, 29},             // the markers need two bytes
      {"\x01 \x02N\x06\x07\x08" + Text(26, '1') + "\x09", kAllowedOpen, kAllowedClose, 70, 1},
      {"\x01 \x02N\x06\x07\x08" + Text(25, '1') + "\x09", kAllowedOpen, kAllowedClose, 70, 2},
      {plain, kAllowedOpen, kAllowedClose, -3, 1},                     // never below one column
  };
  for (const Case& c : cases) EXPECT_EQ(RuleFieldWidth(c.rule, c.open, c.close, c.most), c.width) << c.rule.size();
}

}  // namespace
