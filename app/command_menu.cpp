#include "app/command_menu.h"

#include "app/banner.h"
#include "core/text_file.h"
#include "platform/child_process.h"
#include "platform/dos_paths.h"
#include "platform/graphics_plane.h"
#include "platform/sjis.h"
#include "platform/terminal_events.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

const Text kShellLabel = "O) ＭＳ-ＤＯＳ";

// Asks for more parameters after shown; false on ESC.
bool AskMoreParameters(const Text& shown, Text& more) {
  SaveRect(12, 8, 78, 10);
  OpenWindow(12, 8, 78, 10, " ﾊﾟﾗﾒｰﾀ ", "", 1);
  PushPanel(12, 8, 78, 10);
  PutText(13, 9, shown);
  int width = 66 - static_cast<int>(shown.size());
  if (width < 1) width = 1;
  Text key;
  more = InputField(13 + static_cast<int>(shown.size()), 9, "", width, 0, "", key);
  PopPanel();
  RepaintPanels();
  RestoreRect();
  return key != kEscKeyText;
}

// Splits parameters at blanks for a program run without the interpreter.
std::vector<std::string> Words(const Text& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    if (c == ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

void Run(const CommandEntry& entry) {
  Text command = Trim(entry.command, false);
  size_t blank = command.find(' ');
  Text program = blank == Text::npos ? command : command.substr(0, blank);
  Text parameters = blank == Text::npos ? "" : command.substr(blank);
  // The names of the machine were upper case; host programs keep the case they
  // were configured with, only the test for a program file ignores it.
  Text upper = ChangeCase(program, 0);
  bool direct = upper.find(".COM") != Text::npos || upper.find(".EXE") != Text::npos;
  bool bareShell = program.empty() && parameters.empty();

  // The command line as it will run: the program and its parameters, less a
  // trailing "@" (wait for a key afterwards) or "%" (ask for more parameters).
  Text line = Trim(program + parameters, false);
  bool waitKey = false;
  if (!line.empty() && line.back() == '@') {
    line.pop_back();
    line = Trim(line, false);
    waitKey = true;
  } else if (!line.empty() && line.back() == '%') {
    line.pop_back();
    line = Trim(line, false) + " ";
    Text more;
    if (!AskMoreParameters(line, more)) return;
    line += more;
  }

  // The screen the child gets: blank cells and the colours of slots 11 to 13.
  FillChar(1, 1, 80, 25, 32);
  FillAttr(1, 1, 80, 25, colourSlot[11]);
  GrSetBackground(colourSlot[12]);
  static const uint8_t kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  GrSetFill(kChecker, colourSlot[13]);
  GrBar(0, 0, 639, 399);
  SetConsoleColour(colourSlot[11]);
  GotoXY(1, 2);
  RestoreFunctionKeys();

  ChildScreen screen;
  screen.foreground = (colourSlot[11] >> 5) & 7;
  screen.background = colourSlot[12] & 7;
  ProgramRun run;
  if (bareShell) {
    run = ProgramWithArguments({UserShell()});
    // A terminal has no key that types "exit": the hint names the word alone.
    // It is Japanese where the terminal can show it.
    screen.hint = IsUtf8Codeset(TerminalCodeset()) ? sjis::ToUtf8("EXIT で tavro に戻ります")
                                                   : "Type EXIT to return to tavro";
  } else if (direct) {
    std::string host;
    std::vector<std::string> words = Words(line);
    std::vector<std::string> argv;
    argv.push_back(program.find('\\') != Text::npos && DosToHost(program, host) ? host : sjis::ToUtf8(program));
    for (size_t i = 1; i < words.size(); ++i) argv.push_back(sjis::ToUtf8(words[i]));
    run = ProgramWithArguments(argv);
  } else {
    // Through the interpreter, as "/C" did: the command line is the job, run as configured.
    run = ConfiguredCommandLine(sjis::ToUtf8(Trim(line, false)));
  }
  const bool started = RunChild(run, screen, waitKey, sjis::ToUtf8("--- Hit Any Key --- ")) != -1;
  SetCursorShape(0);
  DefineProgramKeys();

  SetAttr(colourSlot[0]);
  SetConsoleColour(colourSlot[0]);
  GrSetBackground(colourSlot[8]);
  PaintBackground();
  int rows = InstallSettings.line0;
  SetLineMode(rows == 19 || rows == 20 || rows == 24 || rows == 25 ? rows : 25);
  ClearWorkArea(0);
  ShowBanner(true);
  // Said on tavro's own screen, once it is back: the child's screen is gone.
  if (!started) {
    const Text name = sjis::FromUtf8(run.program);
    ShowBriefly(bareShell ? "コマンドインタプリタ " + name + " (SHELL) を起動できません。"
              : direct    ? "プログラム " + name + " を起動できません。"
                          : "コマンドインタプリタ " + name + " を起動できません。");
  }
}

}  // namespace

std::vector<CommandEntry> ReadChildMenu(const std::string& settingsText, const Text& marker) {
  std::vector<CommandEntry> entries;
  std::vector<Text> lines = SettingsLines(settingsText);
  bool inside = false;
  for (size_t i = 0; i < lines.size() && entries.size() < 15; ++i) {
    if (lines[i] == marker) {
      inside = !inside;
      continue;
    }
    if (!inside) continue;
    CommandEntry e;
    e.label = CutText(lines[i], 78);
    if (i + 1 < lines.size()) e.command = CutText(Trim(lines[++i], false), 80);
    entries.push_back(e);
  }
  return entries;
}

void CommandMenu() {
  helpPage = kHelp51CommandMenu;
  ClearRows(2, screenRows - 2);
  std::vector<CommandEntry> entries;
  std::string settings;
  if (!InstallSettings.settingsPath.empty() && ReadWholeFile(InstallSettings.settingsPath, settings) == 0)
    entries = ReadChildMenu(settings, InstallSettings.childMarker);
  entries.push_back({kShellLabel, ""});
  MenuItems items;
  for (const CommandEntry& e : entries) items.push_back(e.label);
  int top = 1, cur = 1;
  Text options;
  MenuSelect(5, 4, 50, static_cast<int>(items.size()), items, 1, " MS-DOS ｺﾏﾝﾄﾞ ", "", top, cur,
             Text(1, kMenuNoSave), options);
  if (options.substr(0, 2) == kEscKeyText) return;
  Run(entries[cur - 1]);
}
