#include "core/target_choice.h"

#include <algorithm>

#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/separator_rule.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/file_selector.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/program_paths.h"
#include "core/result_options.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// Item numbers of the settings list (item 1 and 13 are the "-" lines, the even
// ones between the entries empty lines; the second page's entry comes after them).
enum SettingsItem {
  kDataDirectory = 2, kSeparator = 4, kCushion = 6, kTempFile = 8, kBackground = 10, kDecide = 12, kResultPage = 14
};

bool NotReady(int status) { return status == kDrive254NotReady || status == kDrive255NotMapped; }

Text SeparatorShown(uint8_t c) {
  bool plain = (c >= 0x20 && c <= 0x5F) || (c >= 0x61 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
  return plain ? Text(1, static_cast<char>(c)) : "#" + std::to_string(c);
}

MenuItems SettingsList() {
  const Text rule(68, '-');
  const Text gap(1, '\0');  // an empty line that cannot be chosen
  return {rule,
          "1) データディレクトリ : " + Environment.dataDirectory,
          gap,
          "2) 項目間 分離記号    :[" + SeparatorShown(Definition.separator) + "]",
          gap,
          "3) クッション項目長さ : " + std::to_string(Definition.cushionLength),
          gap,
          "4) 一時作業用ファイル : " + Environment.tempPath,
          gap,
          "5) データ入力 背景    : " + std::to_string(Environment.entryBackground),
          gap,
          "M)  決  定 ( 環境ﾌｧｲﾙ = " + EnvironmentFilePath() + " )",
          rule,
          "P) 集計結果の表示 ( 2 頁目 : 百分率・カイ二乗検定・値ラベル )"};
}

// An input field for a path that may be longer than the field holds: left as it
// was shown, the field gives back the whole path rather than its cut front.
Text PathField(int x, int y, const Text& initial, int maxLen, const Text& exitKeys, Text& keys) {
  Text shown = CutText(initial, static_cast<size_t>(std::min(maxLen, 81 - x)));
  Text typed = InputField(x, y, initial, maxLen, 0, exitKeys, keys);
  return typed == Trim(shown, true) && shown.size() < initial.size() ? initial : typed;
}

// One key for the one-key entries, with the cursor shown where it lands.
void ReadOneKey(int x, int y, int& code, uint8_t& ch) {
  int shape = CursorShape();
  GotoXY(x, y);
  SetCursorShape(1);
  Text keyText;
  ReadKeyCode(code, keyText, ch);
  SetCursorShape(shape);
}

void EditDataDirectory() {
  helpPage = kHelp34DataDirectory;
  ShowKeyGuide(7, 1);
  OpenSettingsEditWindow();
  PutText(12, 11, "データディレクトリ = ");
  Text text = Environment.dataDirectory;
  for (;;) {
    Text keys;
    text = PathField(33, 11, text, 67, kFunctionKeyText, keys);
    Text key = keys.substr(0, 2);
    if (key == kEscKeyText) break;
    if (key == kFunctionKeyText) {
      char letter = keys.size() >= 3 ? keys[2] : 0;
      if (letter == 'A') {
        char drive = 0;
        bool ok = false;
        SelectDrive(drive, 45, 11, ReportError, ok);
        if (ok) text = Text(1, drive) + ":\\";
      } else if (letter == 'B') {
        SelectDirectory(text, 45, 8, ReportError);
      }
      continue;
    }
    if (NotReady(DriveStatus(text))) {
      ReportError(kMsg2DriveNotReady, 'W', Text(1, DriveOf(text)));
      continue;
    }
    Text path = FullPath(text);
    if (LastChar(path) != '\\') path += "\\";
    if (path.size() > 80) {
      ReportError(kMsg22BadDirectory, 'W', "");
      continue;
    }
    if (!DirExists(path)) EnsureDirectory(path);
    if (DirExists(path)) {
      Environment.dataDirectory = path;
      break;
    }
  }
  CloseSettingsEditWindow();
  ShowKeyGuide(0, 1);
}

void EditSeparator() {
  helpPage = kHelp35Separator;
  OpenSettingsEditWindow();
  PutText(12, 11, "項目間分離記号 = ");
  for (;;) {
    int code;
    uint8_t ch;
    ReadOneKey(29, 11, code, ch);
    if (ch == 27) break;
    // A key with no byte of its own (cursor and function keys) or the first byte of
    // a double-byte character cannot divide items: the answers would be cut inside
    // their characters.
    bool functionKey = code >= kKeyF1 && code <= kKeyF10;
    if (ch == 0 || functionKey || ByteClass(Text(1, static_cast<char>(ch)), 1) == 1) {
      TakeKeyRest();
      Beep(50);
      continue;
    }
    // A byte that can be the second byte of a character would be found inside
    // the answers' characters (ポ is 83 7C).
    if (SeparatorRefused(ch)) {
      char mode = 'W';
      AskKey(SeparatorRefusedText(), mode);
      continue;
    }
    Definition.separator = ch;
    PutText(29, 11, "#" + std::to_string(ch));
    break;
  }
  CloseSettingsEditWindow();
}

void EditCushion() {
  helpPage = kHelp36Cushion;
  OpenSettingsEditWindow();
  PutText(12, 11, "クッション項目長さ = ");
  Text text = std::to_string(Definition.cushionLength);
  for (;;) {
    Text keys;
    text = InputField(33, 11, text, 5, 0, "", keys);
    if (keys.substr(0, 2) == kEscKeyText) break;
    int32_t value = IntValue(text, 0);
    // The cushion is one text of the record buffer, at most 255 bytes.
    if (value < 0 || value > 255) {
      Beep(50);
      continue;
    }
    Definition.cushionLength = static_cast<int16_t>(value);
    break;
  }
  CloseSettingsEditWindow();
}

void EditTempFile() {
  helpPage = kHelp37WorkFile;
  OpenSettingsEditWindow();
  PutText(12, 11, "一時ファイル = ");
  Text text = Environment.tempPath;
  for (;;) {
    Text keys;
    text = PathField(27, 11, text, 40, "", keys);
    if (keys.substr(0, 2) == kEscKeyText) break;
    Text path = FullPath(text);
    if (NotReady(DriveStatus(path))) {
      ReportError(kMsg2DriveNotReady, 'W', Text(1, DriveOf(path)));
      continue;
    }
    // A directory, a file in a directory that is not there, or a path the settings
    // file cannot hold is no work file.
    if (Trim(text, false).empty() || LastChar(path) == '\\' || DirExists(path) || path.size() > 80 ||
        !DirExists(DirectoryPart(path))) {
      ReportError(kMsg22BadDirectory, 'W', "");
      continue;
    }
    Environment.tempPath = path;
    break;
  }
  CloseSettingsEditWindow();
}

void EditBackground() {
  helpPage = kHelp38EntryBackground;
  OpenSettingsEditWindow();
  PutText(12, 11, "データ入力背景( 0:OFF 1:ON ) = ");
  int code;
  uint8_t ch;
  ReadOneKey(43, 11, code, ch);
  if (ch == '1' || ch == '0') {
    Environment.entryBackground = ch - '0';
    PutText(43, 11, Text(1, static_cast<char>(ch)));
  }
  CloseSettingsEditWindow();
}

void SaveSettings() {
  char mode = 'R';
  AskKey("環境ファイルに保存しています。", mode);
  if (SaveEnvironment()) WaitSeconds(1);
  CloseAskKey();
}

}  // namespace

void ChooseTarget() {
  ClearRows(2, screenRows - 2);
  helpPage = kHelp30FileList;
  Text chosen;
  // Below the title row, one entry a row, so each design shows its title.
  SelectFile(4, 1, "*.DSN", Environment.dataDirectory, ReportError, chosen);
  if (chosen.empty()) return;
  Environment.targetPath = chosen;
  ReadTitle();
  SaveEnvironment();
}

void EnvironmentSettings() {
  ClearRows(2, screenRows - 2);
  // What an earlier visit changed without M is dropped.
  LoadEnvironment();
  const Text exitKeys =
      kFunctionKeyText + kShiftFunctionKeyText + kShiftEnterKeyText + KeyText(kKeyRollUp) + kMenuNoSave;
  int top = 1, cur = kDataDirectory;
  for (;;) {
    MenuItems items = SettingsList();
    helpPage = kHelp33Environment;
    Text options;
    MenuSelect(6, 4, 70, 14, items, 1, " 環 境 設 定 ", "", top, cur, exitKeys, options);
    Text key = options.substr(0, 2);
    if (key == kEscKeyText) break;
    // The second page: the settings of the tabulation results, in the settings file.
    if (key == KeyText(kKeyRollUp)) {
      ResultOptionsPage();
      continue;
    }
    bool f10 = key == kFunctionKeyText && options.size() >= 3 && options[2] == 'J';
    if (f10 || key == kShiftEnterKeyText || cur == kDecide) {
      SaveSettings();
      break;
    }
    switch (cur) {
      case kDataDirectory: EditDataDirectory(); break;
      case kSeparator: EditSeparator(); break;
      case kCushion: EditCushion(); break;
      case kTempFile: EditTempFile(); break;
      case kBackground: EditBackground(); break;
      case kResultPage: ResultOptionsPage(); break;
      default: break;
    }
  }
  // LoadEnvironment forgot the target's title; the main menu shows it again.
  if (!Environment.targetPath.empty()) ReadTitle();
}
