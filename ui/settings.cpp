#include "ui/settings.h"

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/keyboard.h"
#include "platform/work_threads.h"
#include "ui/console.h"
#include "ui/input_front_end.h"
#include "ui/program_paths.h"
#include "ui/screen.h"

InstallSettingsRecord InstallSettings;

namespace {

void (*gRaise)(int32_t, uint16_t) = nullptr;

const Text kDefaultCode0 = "\x1B\x45\x1C\x43";
const Text kDefaultCode1 = "\x1B\x4B";
const Text kDefaultCode2 = "\x1B\x45";
const Text kDefaultCode9 = "\x0C";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#hh" adds a byte, a text in double quotes adds its bytes; anything else is skipped.
Text PrinterCodeOf(const Text& value) {
  Text code;
  size_t i = 0;
  while (i < value.size() && code.size() < 16) {
    char c = value[i];
    if (c == '#' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
      code += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 3;
    } else if (c == '"') {
      size_t close = value.find('"', i + 1);
      if (close == Text::npos) close = value.size();
      code += value.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      ++i;
    }
  }
  if (code.size() > 16) code.resize(16);
  return code;
}

bool StartsWith(const Text& s, const char* key) { return s.rfind(key, 0) == 0; }

// The value of a raw line: after its first "=", without the comment, trimmed, with
// the case as written (host paths and commands keep their case).
Text RawValue(const Text& raw) {
  Text t = raw;
  size_t semi = t.find(';');
  if (semi != Text::npos) t.resize(semi);
  size_t eq = t.find('=');
  if (eq == Text::npos) return {};
  return Trim(t.substr(eq + 1), false);
}

// PRINTER=: as RawValue, but a value in double quotes is taken whole up to the
// last quote of the line, so that a command can hold a ";" (which otherwise
// starts a comment).
Text PrinterValue(const Text& raw) {
  size_t eq = raw.find('=');
  if (eq == Text::npos) return {};
  Text v = Trim(raw.substr(eq + 1), false);
  size_t close = v.rfind('"');
  if (!v.empty() && v[0] == '"' && close > 0) return Trim(v.substr(1, close - 1), false);
  return RawValue(raw);
}

void ApplyLine(const Text& raw) {
  if (!raw.empty() && raw[0] == ';') return;
  Text line = Trim(ChangeCase(raw, 0), false);
  size_t semi = line.find(';');
  if (semi != Text::npos) line.resize(semi);
  size_t eq = line.find('=');
  if (eq == Text::npos) return;
  Text value = Trim(line.substr(eq + 1), false);
  InstallSettingsRecord& s = InstallSettings;
  if (StartsWith(line, "COLOR")) {
    int index = line.size() > 5 ? HexDigit(line[5]) : -1;
    if (index >= 0 && index <= 13) {
      int v = HexValue(value) & 0xFF;
      bool graphics = index == 8 || index == 9 || index == 10 || index == 12 || index == 13;
      if (graphics && colourDepth == 8) v %= 8;
      colourSlot[index] = static_cast<uint8_t>(v);
    }
  } else if (StartsWith(line, "LINE0")) {
    s.line0 = IntValue(value, 0);
  } else if (StartsWith(line, "FEPNAME")) {
    s.fepName = CutText(value, 16);
  } else if (StartsWith(line, "FEPINT")) {
    s.fepInt = HexValue(value);
  } else if (StartsWith(line, "FEPMODE")) {
    int index = line.size() > 7 ? line[7] - '0' : -1;
    if (index >= 0 && index <= 5) {
      for (uint16_t& c : s.fepMode[index]) c = 0;
      Text rest = value + "/";
      int k = 0;
      for (size_t slash; k < 10 && (slash = rest.find('/')) != Text::npos; rest.erase(0, slash + 1))
        s.fepMode[index][k++] = static_cast<uint16_t>(HexValue(rest.substr(0, slash)) & 0xFFFF);
    }
  } else if (StartsWith(line, "FEPCMD")) {
    int index = line.size() > 6 ? line[6] - '0' : -1;
    if (index >= 0 && index <= 5) s.fepCommand[index] = RawValue(raw);
  } else if (StartsWith(line, "FEPDIC")) {
    s.fepDictionary = RawValue(raw);
  } else if (StartsWith(line, "RESULTXLSX")) {
    s.resultXlsx = IntValue(value, 0) != 0;
  } else if (StartsWith(line, "PWIDTH")) {
    s.printWidth = IntValue(value, 0);
  } else if (StartsWith(line, "PCODE")) {
    int index = line.size() > 5 ? line[5] - '0' : -1;
    if (index >= 0 && index <= 9) s.printerCode[index] = PrinterCodeOf(value);
  } else if (StartsWith(line, ("CHILD" + programName).c_str())) {
    s.childMarker = CutText(value, 16);
  } else if (StartsWith(line, "GRAPHICS")) {
    // An unknown word leaves the default: the terminal is asked.
    if (value == "SIXEL") s.graphics = GraphicsChoice::kSixel;
    else if (value == "KITTY") s.graphics = GraphicsChoice::kKitty;
    else if (value == "CELLS") s.graphics = GraphicsChoice::kCells;
    else if (value == "AUTO") s.graphics = GraphicsChoice::kAuto;
  } else if (StartsWith(line, "PRINTER")) {
    s.printerSink = PrinterValue(raw);
  } else if (StartsWith(line, "PERCENT")) {
    s.percent = IntValue(value, 0) != 0;
  } else if (StartsWith(line, "CROSSPCT")) {
    s.crossPercent = CrossPercentLetters(value);
  } else if (StartsWith(line, "CHISQ")) {
    s.chiSquare = IntValue(value, 0) != 0;
  } else if (StartsWith(line, "LABELS")) {
    s.valueLabels = IntValue(value, 0) != 0;
  } else if (StartsWith(line, "THREADS")) {
    s.threads = IntValue(value, 0);
  } else if (StartsWith(line, "DRIVE") && line.size() > 5 && line[5] >= 'A' && line[5] <= 'Z' &&
             Trim(line.substr(6, eq - 6), false).empty()) {
    SetDriveMapping(line[5], RawValue(raw));
  }
}

}  // namespace

Text CrossPercentLetters(const Text& value) {
  Text letters;
  for (char c : {'R', 'C', 'T'})
    if (ChangeCase(value, 0).find(c) != Text::npos) letters += c;
  return letters;
}

void ResetInstallSettings() {
  InstallSettings = InstallSettingsRecord{};
  InstallSettings.printerCode[0] = kDefaultCode0;
  InstallSettings.printerCode[1] = kDefaultCode1;
  InstallSettings.printerCode[2] = kDefaultCode2;
  InstallSettings.printerCode[9] = kDefaultCode9;
  // The colour defaults derive from the attribute console writes had at start.
  uint8_t N = startAttr;
  int k = (N % 16) - 1;
  uint8_t R = static_cast<uint8_t>(N - 2 * k + 4), U = static_cast<uint8_t>(N + 8);
  uint8_t RU = static_cast<uint8_t>(N - 2 * k + 12), V = static_cast<uint8_t>(N + 16);
  const uint8_t defaults[14] = {N, RU, N, V, U, N, R, U, 0, 0, 0, N, 0, 0};
  for (int i = 0; i < 14; ++i) colourSlot[i] = defaults[i];
  ResetInputFrontEnd();
}

std::vector<Text> SettingsLines(const std::string& fileText) {
  std::vector<Text> lines;
  Text line;
  for (size_t i = 0; i < fileText.size(); ++i) {
    char c = fileText[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') ++i;
      lines.push_back(CutText(line, 255));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(CutText(line, 255));
  return lines;
}

void ApplyInstallSettings(const std::string& fileText) {
  for (const Text& line : SettingsLines(fileText))
    if (!line.empty()) ApplyLine(line);
}

void ReadInstallSettings() {
  ResetInstallSettings();
  Text path = programDirectory + programName + ".INI";
  if (!FileExists(path)) path = homeDir + "TAVSET.INI";
  if (!FileExists(path)) return;
  std::string text;
  if (DosReadWholeFile(path, text) != 0) return;
  InstallSettings.settingsPath = CutText(path, 80);
  ApplyInstallSettings(text);
}

int WorkThreads() {
  // More threads than that only wait on each other and on the disk.
  constexpr int kMostThreads = 64;
  const int n = InstallSettings.threads >= 1 ? InstallSettings.threads : MachineThreads();
  return n < kMostThreads ? n : kMostThreads;
}

void SetInputModeBackend(void (*raise)(int32_t, uint16_t)) { gRaise = raise; }

void CheckInputFrontEnd() {
  if (InstallSettings.fepInt == 0) return;
  // No interrupt vectors to compare here: the front end is there when ours is
  // named, when a switch command's program is found, or when a backend for the
  // codes is installed; otherwise it may well be absent, so ask.
  Text notice;
  bool present = InputFrontEndPresent(notice) || gRaise != nullptr;
  bool wrote = !present || !notice.empty();
  if (!present) {
    GotoXY(1, 1);
    ConsoleWrite("日本語入力は" + InstallSettings.fepName + " ですか ? (y/n) ");
    uint8_t k = ReadRawKey();
    ConsoleWrite("\r\n");
    if (k != 'Y' && k != 'y') InstallSettings.fepInt = 0;
  } else if (!notice.empty()) {
    // Ours without a dictionary still types kana; say so once, at start.
    GotoXY(1, 1);
    ConsoleWrite(notice + "\r\n");
    WaitSeconds(2);
  }
  int row = WhereY();
  FillAttr(1, row, 14, row, 67);
  PutText(1, row, "INIﾌｧｲﾙ:fepint");
  SetInputMode(0);
  SetInputMode(5);
  PutText(1, row, Text(14, ' '));
  // The answered question (or the notice) would otherwise stand in the top rows
  // for the whole run: the screens that follow do not write there.
  if (wrote && row > 1) FillChar(1, 1, 80, row - 1, 32);
}

void SetInputMode(int mode) {
  if (InstallSettings.fepInt == 0 || mode < 0 || mode > 5) return;
  for (int i = 0; i < 10; ++i) {
    uint16_t code = InstallSettings.fepMode[mode][i];
    if (code == 0) break;
    // 0xFFFF drops two keyboard bytes where a resident front end leaves them
    // between its calls. No front end here leaves any: the bytes waiting are keys
    // the user typed (the rest of a paste), and they stay.
    if (code == 0xFFFF) continue;
    if (gRaise) gRaise(InstallSettings.fepInt, code);
  }
  SwitchInputFrontEnd(mode);
}
