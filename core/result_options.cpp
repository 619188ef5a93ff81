/*
 * Shows a page of result settings, lets the user change them one by one and writes them into the
 * settings file. The table from ResultOptions drives the list, the editors and the saving, so all
 * three follow its order. Edits go into a copy of InstallSettings; SavePage reads the file, has
 * RewriteSettingsText replace or add the keys' lines, and writes the result. Only after a
 * successful write does the page copy the values into InstallSettings.
 */
#include "core/result_options.h"

#include <algorithm>

#include "core/error_report.h"
#include "core/text_file.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kHelpPage = 90;

// An input line split into its text and what ends it ("\r\n", "\n", "\r" or none).
struct RawLine {
  std::string text, end;
};

// Keeps each line's own ending, so that joining text and end again gives the input byte for byte:
// "a\r\nb" becomes {"a", "\r\n"} and {"b", ""}. Empty input gives no lines, and a final line end
// starts no further empty one.
std::vector<RawLine> RawLines(const std::string& bytes) {
  std::vector<RawLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    size_t after = end + 1;
    if (bytes[end] == '\r' && after < bytes.size() && bytes[after] == '\n') ++after;
    lines.push_back({bytes.substr(start, end - start), bytes.substr(end, after - end)});
    start = after;
  }
  return lines;
}

// The key a line sets, as the settings reader sees it; "" for none of these.
const std::pair<Text, Text>* KeyOfLine(const std::string& raw, const std::vector<std::pair<Text, Text>>& values) {
  // The result points into values, and RewriteSettingsText turns it into an index, so the vector
  // must not change while the pointer is in use. Null means that the line sets none of the keys.
  if (raw.empty() || raw[0] == ';') return nullptr;
  Text line = Trim(ChangeCase(raw, 0), false);
  if (size_t semi = line.find(';'); semi != Text::npos) line.resize(semi);
  if (line.find('=') == Text::npos) return nullptr;
  for (const auto& kv : values)
    if (line.rfind(kv.first, 0) == 0) return &kv;
  return nullptr;
}

// "KEY=value"; blanks round the "=" (which the reader takes off) where the line
// would be the child-menu marker itself.
Text KeyLine(const std::pair<Text, Text>& kv, const Text& marker) {
  const Text line = kv.first + "=" + kv.second;
  return line == marker ? kv.first + " = " + kv.second : line;
}

Text ShownValue(const ResultOption& o, const Text& value) {
  if (o.flag) return value;
  return value.empty() ? Text("(なし)") : value;
}

MenuItems PageItems(const InstallSettingsRecord& s) {
  const Text rule(68, '-');
  const Text gap(1, '\0');
  MenuItems items{rule};
  size_t width = 0;
  for (const ResultOption& o : ResultOptions()) width = std::max(width, std::string(o.caption).size() + 1);
  int n = 0;
  for (const ResultOption& o : ResultOptions()) {
    Text caption = o.caption;
    caption.resize(width, ' ');
    items.push_back(std::to_string(++n) + ") " + caption + ": " + ShownValue(o, OptionValue(s, o)) + "  " + o.hint);
    items.push_back(gap);
  }
  items.push_back("M)  決  定 ( 設定ﾌｧｲﾙ = " + ResultOptionsFile() + " )");
  items.push_back(rule);
  for (Text& item : items) item = CutText(item, 78);
  return items;
}

// The edit window with its prompt; the column after the prompt.
int OpenPrompt(const Text& prompt) {
  OpenSettingsEditWindow();
  PutText(12, 11, prompt);
  return 12 + static_cast<int>(prompt.size());
}

// The one-key question of an on/off key, as the entry background asks it.
void EditFlag(InstallSettingsRecord& s, const ResultOption& o) {
  const int x = OpenPrompt(Text(o.key) + "( 0:OFF 1:ON ) = ");
  uint8_t ch = WaitKeyAt(x, 11);
  if (ch == '0' || ch == '1') {
    s.*o.flag = ch == '1';
    PutText(x, 11, Text(1, static_cast<char>(ch)));
  }
  CloseSettingsEditWindow();
}

void EditText(InstallSettingsRecord& s, const ResultOption& o) {
  const int x = OpenPrompt(Text(o.key) + " = ");
  // A field for letters has two places to spare, so 5 for "RCT"; a free text may run up to column
  // 67, inside the window's right edge at 69.
  const int width = o.letters ? static_cast<int>(std::string(o.letters).size()) + 2 : 68 - x;
  Text text = s.*o.text;
  for (;;) {
    Text keys;
    text = InputField(x, 11, text, width, 0, "", keys);
    if (keys.substr(0, 2) == kEscKeyText) break;
    if (!o.letters) {
      s.*o.text = Trim(text, false);
      break;
    }
    // Only the letters the key knows: anything else would be read as nothing.
    Text upper = ChangeCase(Trim(text, false), 0);
    // An empty or blank text passes as well. Lower-case letters do too, since they were raised
    // first: "rc" is checked as "RC".
    bool known = true;
    for (char c : upper) known = known && (c == ' ' || std::string(o.letters).find(c) != std::string::npos);
    if (!known) {
      Beep(50);
      continue;
    }
    s.*o.text = CrossPercentLetters(upper);
    break;
  }
  CloseSettingsEditWindow();
}

bool SavePage(const InstallSettingsRecord& s) {
  char mode = 'R';
  AskKey("設定ファイルに保存しています。", mode);
  const Text path = ResultOptionsFile();
  std::string bytes;
  // A missing file is no error: the text stays empty and the new file holds just the page's keys.
  // An existing file that cannot be read stops the save, since going on with empty text would
  // overwrite its other lines.
  if (FileExists(path) && ReadWholeFile(path, bytes) != 0) {
    CloseAskKey();
    ReportError(kMsg7WriteFailed, 'K', path);
    return false;
  }
  std::vector<std::pair<Text, Text>> values;
  for (const ResultOption& o : ResultOptions()) values.emplace_back(o.key, OptionValue(s, o));
  // The home folder is made only for the default file; if that fails, && skips the write.
  bool ok = (path != homeDir + "TAVSET.INI" || EnsureHomeDirectory()) &&
            WriteFileSafely(path, RewriteSettingsText(bytes, values, s.childMarker)) == 0;
  if (ok) WaitSeconds(1);
  CloseAskKey();
  if (!ok) ReportError(kMsg7WriteFailed, 'K', path);
  return ok;
}

}  // namespace

void OpenSettingsEditWindow() {
  SaveRect(10, 10, 69, 12);
  OpenWindow(10, 10, 69, 12, "", "", 1);
  PushPanel(10, 10, 69, 12);
}

void CloseSettingsEditWindow() {
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

const std::vector<ResultOption>& ResultOptions() {
  using R = InstallSettingsRecord;
  // KeyOfLine takes the first key that a line begins with, so a key that starts with another key
  // must stand before it.
  static const std::vector<ResultOption> kOptions = {
      {"PERCENT", "百分率 (％)", "(0:OFF 1:ON)", &R::percent, nullptr, nullptr},
      {"CROSSPCT", "クロス表の百分率", "(R:行 C:列 T:全体)", nullptr, &R::crossPercent, "RCT"},
      {"CHISQ", "カイ二乗検定", "(0:OFF 1:ON)", &R::chiSquare, nullptr, nullptr},
      {"LABELS", "値ラベル (コードの名前)", "(0:OFF 1:ON)", &R::valueLabels, nullptr, nullptr},
      {"RESULTXLSX", "結果の Excel ブック", "(0:OFF 1:ON)", &R::resultXlsx, nullptr, nullptr},
  };
  return kOptions;
}

Text OptionValue(const InstallSettingsRecord& s, const ResultOption& o) {
  if (o.flag) return s.*o.flag ? "1" : "0";
  return s.*o.text;
}

std::string RewriteSettingsText(const std::string& text, const std::vector<std::pair<Text, Text>>& values,
                                const Text& marker) {
  std::vector<RawLine> lines = RawLines(text);
  // New lines end as the file's lines do.
  const std::string newline = !lines.empty() && lines[0].end == "\n" ? "\n" : "\r\n";
  std::vector<bool> seen(values.size(), false);
  bool inChildMenu = false;
  size_t insertAt = std::string::npos;   // before the first child-menu section
  for (size_t i = 0; i < lines.size(); ++i) {
    RawLine& line = lines[i];
    // The child menu as the command menu reads it: a line equal to the marker
    // opens or closes it, and inside, a menu text takes the line after it as its
    // command, whatever that line holds.
    if (line.text == marker) {
      if (insertAt == std::string::npos) insertAt = i;
      inChildMenu = !inChildMenu;
      continue;
    }
    if (inChildMenu) {
      // Together with the loop's own step this passes a menu text and its command. In the lines
      // marker, text, marker, marker, the second marker is thus a command and the third closes the
      // section.
      ++i;
      continue;
    }
    const auto* kv = KeyOfLine(line.text, values);
    if (!kv) continue;
    seen[static_cast<size_t>(kv - values.data())] = true;
    // Searched in the raw line, so the comment keeps its upper and lower case: "percent=0   ; Old"
    // becomes "PERCENT=1 ; Old".
    size_t semi = line.text.find(';');
    Text comment = semi == std::string::npos ? Text() : " " + line.text.substr(semi);
    line.text = KeyLine(*kv, marker) + comment;
  }
  std::vector<RawLine> added;
  for (size_t k = 0; k < values.size(); ++k)
    if (!seen[k]) added.push_back({KeyLine(values[k], marker), newline});
  if (insertAt == std::string::npos) {
    // Without this a last line "A=1" and the first added key would run together as "A=1PERCENT=1".
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = newline;
    insertAt = lines.size();
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
  std::string out;
  for (const RawLine& l : lines) out += l.text + l.end;
  return out;
}

Text ResultOptionsFile() {
  return InstallSettings.settingsPath.empty() ? homeDir + "TAVSET.INI" : InstallSettings.settingsPath;
}

void ResultOptionsPage() {
  InstallSettingsRecord s = InstallSettings;
  const Text exitKeys = kFunctionKeyText + kShiftEnterKeyText + KeyText(kKeyRollDown) + kMenuNoSave;
  const int decide = static_cast<int>(ResultOptions().size()) * 2 + 2;
  int top = 1, cur = 2;
  ClearRows(4, screenRows - 5);
  for (;;) {
    MenuItems items = PageItems(s);
    helpPage = kHelpPage;
    Text options;
    MenuSelect(6, 4, 70, static_cast<int>(items.size()), items, 1, " 環 境 設 定 ( 2 ) 集計結果 ", "", top, cur,
               exitKeys, options);
    const Text key = options.substr(0, 2);
    if (key == kEscKeyText || key == KeyText(kKeyRollDown)) break;
    const bool f10 = key == kFunctionKeyText && options.size() >= 3 && options[2] == 'J';
    if (f10 || key == kShiftEnterKeyText || cur == decide) {
      if (SavePage(s)) {
        // Just the page's own fields are copied. If the save failed, InstallSettings keeps its old
        // values and the page closes all the same.
        for (const ResultOption& o : ResultOptions()) {
          if (o.flag) InstallSettings.*o.flag = s.*o.flag;
          else InstallSettings.*o.text = s.*o.text;
        }
        if (InstallSettings.settingsPath.empty()) InstallSettings.settingsPath = ResultOptionsFile();
      }
      break;
    }
    const size_t option = static_cast<size_t>(cur / 2 - 1);
    if (cur % 2 != 0 || option >= ResultOptions().size()) continue;
    const ResultOption& o = ResultOptions()[option];
    helpPage = kHelpPage;
    if (o.flag) EditFlag(s, o);
    else EditText(s, o);
  }
  ClearRows(4, screenRows - 5);
}
