// Main-menu entry D: operating-system commands and child programs.
#pragma once
#include <vector>

#include "ui/text_ops.h"

struct CommandEntry {
  Text label;    // shown in the menu, at most 78 bytes
  Text command;  // the program and its parameters, at most 80 bytes
};

// The child-menu section of the settings file (at most 15 entries).
std::vector<CommandEntry> ReadChildMenu(const std::string& settingsText, const Text& marker);

void CommandMenu();
