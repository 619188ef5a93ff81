#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The steps of a script as names: keys by KeyPressName, <DUMP> as DUMP.
std::string Steps(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseKeyScript(script, steps, &error)) return "refused: " + error;
  std::string s;
  for (const ScriptStep& step : steps) s += (s.empty() ? "" : " ") + (step.dump ? "DUMP" : KeyPressName(step.key));
  return s;
}

TEST(KeyScript, NamesAreKeysAndEverythingElseIsTyped) {
  const struct {
    const char* script;
    const char* steps;
  } cases[] = {
      {"35<ENTER>", "'3' '5' ENTER"},
      {"<S-F10><F1><C-Z><LT><SPACE><DUMP>", "S-F10 F1 C-Z '<' ' ' DUMP"},
      {"a\r\nb\tc", "'a' 'b' TAB 'c'"},  // line breaks are not keys, a tab is
      {"<F0><F11>", "'<' 'F' '0' '>' '<' 'F' '1' '1' '>'"},
      {"<F01><C-a>", "'<' 'F' '0' '1' '>' '<' 'C' '-' 'a' '>'"},
      {"<ENTER", "'<' 'E' 'N' 'T' 'E' 'R'"},
      // Ten digits: no function key, and no number that overflows on the way.
      {"<F4444444444>", "'<' 'F' '4' '4' '4' '4' '4' '4' '4' '4' '4' '4' '>'"},
      {"<S-F99>", "'<' 'S' '-' 'F' '9' '9' '>'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(c.script), c.steps) << c.script;
}

TEST(KeyScript, ACharacterWithoutAShiftJisFormRefusesTheScript) {
  EXPECT_EQ(Steps("ok\n\xE2\x82\xAC"), "refused: line 2: \"\xE2\x82\xAC\" has no Shift-JIS form");
  EXPECT_EQ(Steps("\xE6\xBC\xA2"), "'\xE6\xBC\xA2'");  // 漢, shown in UTF-8
}

}  // namespace
