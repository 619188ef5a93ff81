// Main-menu entry D: operating-system commands and child programs.
#pragma once

void CommandMenu();
