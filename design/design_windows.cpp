/*
 * Runs the small dialogs that change the design held in Definition and designBaseName; leaving one
 * with Esc changes nothing. Title and entry rows are stored straight from their window, while a
 * base name must first pass CheckBaseName.
 */
#include "design/design_windows.h"

#include "core/definition.h"
#include "design/design_state.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"

namespace {

// The name part of a full path: after the last "\" (no trail byte), up to its dot.
Text NamePart(const Text& full) {
  size_t start = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    // The second byte of a double-byte character can have the code of a backslash, so the pair is
    // stepped over whole.
    if (ByteClass(full, static_cast<int>(i) + 1) == 1) {
      ++i;
      continue;
    }
    if (full[i] == '\\' || full[i] == ':') start = i + 1;
  }
  Text name = full.substr(start);
  size_t dot = Text::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (ByteClass(name, static_cast<int>(i) + 1) == 1) {
      ++i;
      continue;
    }
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  return dot == Text::npos ? name : name.substr(0, dot);
}

}  // namespace

BaseNameCheck CheckBaseName(const Text& typed, Text& name) {
  const Text upper = ChangeCase(typed, 0);
  name = NamePart(FullPath(typed));
  // NamePart drops directories and everything from the first dot, so ABC.DSN comes back as ABC,
  // differs from the typed text and is refused.
  if (name != upper) return kBaseNameHasPath;
  // Blanks and the characters DOS refuses would only fail later, when the design
  // is written: say so while the name is being typed.
  if (!name.empty() && (!IsCreatableName(name + ".DSN") || name.find(' ') != Text::npos)) return kBaseNameInvalid;
  // An empty name skips the character test and is accepted if the typed text was empty too.
  return kBaseNameAccepted;
}

void EditTitle() {
  helpPage = kHelp21Title;
  OpenDesignWindow(5, 16, 65, 21, "");
  PutText(7, 17, "データのタイトルを入力してください( 38 文字以内 )");
  PutText(7, 19, "タイトル = ");
  Text keys;
  Text typed = DesignField(18, 19, Definition.title, 38, 0, "", keys);
  // DesignField can return an unedited title longer than its 38 columns, hence the separate limit
  // of 80.
  if (keys.substr(0, 2) != kEscKeyText) Definition.title = CutText(typed, 80);
  CloseDesignWindow();
}

void EditBaseName() {
  helpPage = kHelp22FileName;
  OpenDesignWindow(5, 16, 52, 21, "");
  PutText(7, 17, "ファイル名を入力してください ( 8 文字以内 )");
  PutText(7, 19, "ファイル = ");
  Text text = designBaseName;
  // A refused text goes back into the field for correction.
  for (;;) {
    Text keys;
    text = InputField(18, 19, text, 8, 1, "", keys);
    if (keys.substr(0, 2) == kEscKeyText) break;
    Text name;
    BaseNameCheck check = CheckBaseName(text, name);
    if (check == kBaseNameAccepted) {
      designBaseName = name;
      break;
    }
    AskKey(check == kBaseNameHasPath ? "ﾄﾞﾗｲﾌﾞ･ﾃﾞｨﾚｸﾄﾘ名･拡張子を含むことはできません"
                                     : "ファイル名に使えない文字が含まれています");
  }
  CloseDesignWindow();
}

void ChooseEntryRows() {
  helpPage = kHelp28LineMode;
  const Text none(1, '\0');
  const MenuItems items = {none, none, "A) 20 行", "B) 25 行", none, none};
  // Entries count from 1 after two blank ones: 3 is 20 rows, 4 is 25.
  int top = 1, cur = Definition.entryRows == 20 ? 3 : 4;
  Text options;
  MenuSelect(5, 17, 30, 3, items, 2, " データ入力時行モード指定 ", "", top, cur, Text(1, kMenuRestore), options);
  RepaintPanels();
  if (options.substr(0, 2) == kEnterKeyText) Definition.entryRows = cur == 3 ? 20 : 25;
}
