// A headless screen with scripted keys for the tests of the screen operations.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/graphics_plane.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen_dump.h"
#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(true);
    SetCurrentDisplay(MakeNullDisplay());
    gScreen = TextScreen{};
    SetConsoleOnScreen(true);
    startAttr = 0xE1;
    ResetInstallSettings();
    SetLineMode(25);
    ResetSaveStack();
    ClearPanels();
    DefineProgramKeys();
    clockOff = true;
    helpPage = 0;
    insertMode = true;
    FlushKeys();
    SetAttr(colourSlot[0]);
    ClearWorkArea(0);
  }
  // Keys in the key-script notation, released one at a time as the code waits.
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(UseKeyScript(script, &error)) << error;
  }
  // Scripts are UTF-8, like the files TAVRO_KEYS names: Japanese keys go in u8"".
  void Keys(const char8_t* script) { Keys(std::string(reinterpret_cast<const char*>(script))); }
  // The keys of the script in the buffer at once, as one read of a terminal
  // delivers a paste; no key comes after them.
  void Burst(const std::string& script) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, steps, &error)) << error;
    Keys("");
    for (const ScriptStep& s : steps) PushKeyPress(s.key);
  }
  void Burst(const char8_t* script) { Burst(std::string(reinterpret_cast<const char*>(script))); }
  static std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
  std::string Row(int y) { return ScreenText(y); }
  uint16_t AttrAt(int x, int y) { return gScreen.attrs[CellIndex(x, y)]; }
  uint16_t CharAt(int x, int y) { return gScreen.chars[CellIndex(x, y)]; }
};
