// tavro: the questionnaire data manager and tabulator.
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/command_words.h"
#include "app/first_start.h"
#include "app/main_menu.h"
#include "app/platform_start.h"
#include "app/start_up.h"
#include "core/environment.h"
#include "help/help_viewer.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"
#include "ui/command_line.h"
#include "ui/keys.h"
#include "ui/printer_output.h"
#include "ui/screen_life.h"

int main(int argc, char** argv) {
  // --help, --version and the batch commands run before anything of the screen.
  int status = 0;
  if (RunCommandWord(std::vector<std::string>(argv + 1, argv + argc), status)) return status;
  PlatformStart();
  ScreenStartup("TAVRO");
  std::vector<Text> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(sjis::FromUtf8(argv[i]));
  SetCommandLine(parameters);
  if (!ReadCommandLine()) return 0;
  ScreenInit();
  InstallExitHandlers();
  SetHelpViewer(ShowHelp);
  SetPrinterDataFolder([]() -> const Text& { return Environment.dataDirectory; });
  ShowBanner(true);
  LoadEnvironment();
  OfferSample();
  // What a crash left of the target's files is put right before the title is
  // read from them.
  PutRightOnOpening();
  int selection = 1;
  MainMenu(selection, 0);
  CheckTarget();
  MainLoop(selection);
  ScreenExit(exitBackground);
}
