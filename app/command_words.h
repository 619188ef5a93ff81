// The words of the command line that are not the screen program's own options:
// --help, --version and the batch commands (tavro COMMAND ...), which run without
// the screens. They are looked at before the options of the screen program (/?,
// /Bn), whose reading stays as it is.
#pragma once
#include <string>
#include <vector>

// A batch command: tavro WORD ARGUMENTS...
struct BatchCommand {
  const char* word;
  const char8_t* usage;          // its lines in --help, English, each ending in "\n"
  const char8_t* usageJapanese;  // the same in Japanese
  int (*run)(const std::vector<std::string>& arguments);  // the words after WORD; the exit status
};
// The batch commands, in the order --help lists them.
const std::vector<BatchCommand>& BatchCommands();

// The arguments as given (UTF-8, without the program's name). True when the first
// one is a command word or long option, which then ran: status is the exit status.
// False for everything else, which the screen program reads.
bool RunCommandWord(const std::vector<std::string>& arguments, int& status);

// Whether LC_ALL, else LC_MESSAGES, else LANG names a Japanese locale: the
// language of what the command words print.
bool JapaneseMessages();
