#include "entry/processing_program.h"

#include <vector>

#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/separator_rule.h"
#include "core/set_sharing.h"
#include "core/text_chain.h"
#include "core/text_file.h"
#include "platform/child_process.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// An executable file of that DOS name (resolved case-insensitively); its host path.
bool Executable(const Text& dosPath, std::string& host) {
  if (!FileExists(dosPath) || !DosToHost(dosPath, host)) return false;
  return IsExecutableFile(host);
}

}  // namespace

bool FindProcessingProgram(const Text& designPath, Text& dosPath, std::string& hostPath) {
  Text full = FullPath(designPath);
  int slash = FindLast("\\", full);
  Text dir = full.substr(0, slash);
  Text base = full.substr(slash);
  int dot = FindFrom(".", base, 1);
  if (dot > 0) base = base.substr(0, dot - 1);
  // NAME.EXE, then NAME shortened by one character at a time while it keeps more
  // than three; each also without the extension, for scripts.
  Text name = base;
  for (;;) {
    for (const Text& candidate : {name + ".EXE", name}) {
      if (Executable(dir + candidate, hostPath)) {
        dosPath = dir + candidate;
        return true;
      }
    }
    // One character shorter (a double-byte character goes whole); a name of three
    // bytes or fewer is not tried as a shortening.
    int len = static_cast<int>(name.size());
    name.resize(len - (ByteClass(name, len) == 2 ? 2 : 1));
    if (name.size() <= 3) break;
  }
  return false;
}

namespace {

void HandOverRecord(bool& dirty) {
  if (!CheckWorkDrive()) return;
  Text program;
  std::string hostProgram;
  if (!FindProcessingProgram(Environment.targetPath, program, hostProgram)) {
    char mode = 'W';
    AskKey("処理プログラムがみつかりません", mode);
    return;
  }
  const int n = Definition.itemCount;
  std::string handOver;
  for (int i = 1; i <= n; ++i) handOver += GetChainText(RecordBuffer[i]) + "\r\n";
  const Text& work = Environment.tempPath;
  DosFile f;
  int err = DosCreate(work, f);
  if (!err) err = DosWrite(f, handOver.data(), handOver.size());
  int closeErr = DosClose(f);
  if (err || closeErr) {
    ReportError(kMsg19WorkFileNotMade, 'W', " ??? ");
    return;
  }
  std::string hostWork;
  DosToHost(work, hostWork);

  int bottom = screenRows - 4;
  SaveRect(9, 8, 71, bottom);
  OpenWindow(9, 8, 71, bottom, "処理ﾌﾟﾛｸﾞﾗﾑ " + program, "", 2);
  PushPanel(9, 8, 71, bottom);
  GotoXY(9, 8);
  // The program gets the hand-over file's host path as its one argument, never a
  // command line to be parsed.
  ChildScreen screen;
  screen.clear = false;
  RunChild(ProgramWithArguments({hostProgram, hostWork}), screen, false, "");

  // The answers come back from the hand-over file; missing lines are empty. A
  // separator or a line end inside an answer would split the record's line, so
  // such bytes become blanks (the full-width blank where the blank divides the
  // items), as an import stores them.
  std::string back;
  ReadWholeFile(work, back);
  std::vector<Text> lines;
  Text line;
  for (char c : back) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  bool stored = true;
  for (int i = 1; i <= n; ++i) {
    const Text& from = i <= static_cast<int>(lines.size()) ? lines[i - 1] : Text();
    Text value;
    bool second = false;
    for (char c : from) {
      if (DividesItems(Definition.separator, static_cast<uint8_t>(c), second) || c == '\r') {
        value += SeparatorStandIn(Definition.separator);
        second = false;
      } else {
        value += c;
      }
    }
    if (value.size() > 255) value = CutText(value, 255);
    bool ok;
    SetChainText(RecordBuffer[i], value, ok);
    stored = stored && ok;
  }
  DosDeleteFile(work);
  PopPanel();
  RestoreRect();
  RepaintPanels();
  if (!stored) ReportError(kMsg13NoMemory, 'W', "");
  dirty = true;
}

}  // namespace

void RunProcessingProgram(bool& dirty) {
  HandOverRecord(dirty);
  ReleaseWorkFile();   // the hand-over file is done with: other processes may want it
}
