// pagebind's console: its messages are Shift-JIS texts and are shown in the
// terminal's own charset; names the user typed are host text and pass unchanged.
// Answers come from standard input, so the program can be driven by a pipe.
#pragma once
#include <string>

// Takes the charset from the locale (UTF-8 when the locale names none but ASCII).
void ConsoleInit();

// A Shift-JIS text converted to the terminal's charset; bytes that it cannot show
// become "?".
std::string ToTerminalText(const std::string& sjisText);

void ConsoleText(const std::string& sjisText);      // no line end
void ConsoleLine(const std::string& sjisText);      // with a line end
void ConsoleHostText(const std::string& hostText);  // as it stands, no line end

// One line of standard input without its line end; false at the end of input with
// nothing read.
bool ConsoleReadLine(std::string& line);

// Waits for one of the bytes in `allowed` and returns it, or 0 when the input ends.
// From a terminal a single key is read without echo; from a pipe the rest of the
// answer's line is dropped, so answers can be given one per line.
char ConsoleAskKey(const std::string& allowed);
