// Running another program while tavro waits: the terminal is handed to the child
// in its normal mode and taken back afterwards.
#pragma once
#include <string>

#include "platform/program_run.h"

struct ChildScreen {
  int foreground = 7;   // PC colours 0..7 (GRB) for the child's text
  int background = 0;
  std::string hint;     // UTF-8 text written before the child starts ("" = none)
  bool clear = true;    // clear the terminal in those colours before the child starts
};

// Runs the program on tavro's terminal (its standard streams are tavro's) and
// waits for it. With waitKey, writes waitPrompt after the child ends and waits for
// one key. Returns the child's exit status, or -1 when it could not be started.
int RunChild(const ProgramRun& run, const ChildScreen& screen, bool waitKey, const std::string& waitPrompt);
