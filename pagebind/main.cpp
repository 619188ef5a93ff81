// pagebind: makes a help file for tavro out of a plain Shift-JIS text.
//   pagebind [TEXTFILE [HELPFILE]]
#include <string>
#include <vector>

#include "pagebind/console.h"
#include "pagebind/pagebind_run.h"

int main(int argc, char** argv) {
  ConsoleInit();
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunPagebind(args);
}
