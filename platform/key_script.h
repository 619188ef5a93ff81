// Key scripts (TAVRO_KEYS): plain text is typed as it stands (UTF-8, converted to
// Shift-JIS); line breaks are ignored; <NAME> is one key:
//   <ENTER> <ESC> <BS> <TAB> <UP> <DOWN> <LEFT> <RIGHT> <INS> <DEL> <HOME> <S-HOME>
//   <HELP> <ROLLUP> <ROLLDOWN> <F1>..<F10> <S-F1>..<S-F10> <S-ENTER> <C-A>..<C-Z>
//   <SPACE> <LT> (types "<") and <DUMP> (append the screen to the dump file).
// A "<" that does not open one of these names is typed as it stands.
#pragma once
#include <string>
#include <vector>
#include "platform/pc_keys.h"

struct ScriptStep {
  bool dump = false;   // <DUMP>
  KeyPress key;
};

// Parses the script. Characters without a Shift-JIS form are an error.
bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error);
