#include "design/change_design.h"

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/rule_line.h"
#include "core/separator_rule.h"
#include "design/convert_data.h"
#include "design/design_labels.h"
#include "design/design_state.h"
#include "design/design_windows.h"
#include "design/item_names_editor.h"
#include "design/labels_editor.h"
#include "design/rule_editors.h"
#include "design/source_items_editor.h"
#include "platform/heap_arena.h"
#include "platform/keyboard.h"
#include "ui/banner.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

int16_t oldItemCount = 0;
uint8_t oldSeparator = ',';

namespace {

enum ChangeLine {
  kTitleLine = 2, kItemNamesLine, kInputTypeLine, kAllowedLine, kSoundLine, kJumpLine, kSeparatorLine,
  kEntryRowsLine, kSourceLine, kDecideLine, kLabelsLine = kDecideLine + 2,
};

MenuItems ChangeMenu() {
  const Text rule(23, '-');
  return {rule,
          "1)タ イ ト ル    変 更",
          "2)項  目  名     変 更",
          "3)文字種切り替え 変 更",
          "4)入 力 制 限    変 更",
          "5)警  告  音     変 更",
          "6)条 件 分 岐    変 更",
          "7)項目間分離記号 変 更",
          "8)行数 / 画面    変 更",
          "9)対応データ項目 設 定",
          "M) 決 定 (データ転送)",
          rule,
          "L)ラベル (コードの名前)"};
}

// The items the loaded design does not have yet start empty with the default
// rule line, so that items added later get default rules. False when the heap is
// too small for them.
bool PrepareItems() {
  oldItemCount = Definition.itemCount;
  oldSeparator = Definition.separator;
  bool ok = true;
  for (int i = 1; i <= kMaxItems; ++i) SourceItemMap[i] = static_cast<uint16_t>(i <= oldItemCount ? i : 0);
  for (int i = oldItemCount + 1; i <= kMaxItems && ok; ++i) {
    SetChainText(Definition.itemNames[i], "", ok);
    if (ok) SetChainText(Definition.itemRules[i], DefaultRuleLine(false), ok);
  }
  return ok;
}

Text SeparatorShown(uint8_t c) {
  return c >= 32 ? Text(1, static_cast<char>(c)) + "   " : "#" + std::to_string(c);
}

}  // namespace

void ChooseSeparator() {
  OpenDesignWindow(10, 16, 69, 18, "");
  PutText(12, 17, "項目間分離記号 = ");
  const Text now = SeparatorShown(Definition.separator);
  PutText(29, 17, Definition.separator >= 32 ? now.substr(0, 1) : now);
  for (;;) {
    GotoXY(29, 17);
    int shape = CursorShape();
    SetCursorShape(1);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    SetCursorShape(shape);
    if (keyText == kEscKeyText) break;
    // A key without a byte of its own (cursor and function keys) or the first byte
    // of a double-byte character cannot divide items: the answers would be cut
    // inside their characters.
    const bool functionKey = code >= kKeyF1 && code <= kKeyF10;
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
    PutText(35, 17, "作業中");
    PutText(29, 17, SeparatorShown(ch));
    WaitSeconds(1);
    break;
  }
  CloseDesignWindow();
}

void ChangeDesign() {
  if (!CheckWorkDrive()) return;
  if (screenRows != 25) {
    SetLineMode(25);
    ShowBanner(false);
  }
  ClearRows(2, 23);
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  // The conversion reads the records through NAME.PTR and rewrites the set: said
  // before the user edits anything.
  if (!CheckSetPointers()) return;
  if (!PrepareItems()) {
    ReportError(kMsg13NoMemory, 'K', "");
    LoadDesign();
    return;
  }
  if (HeapFreeBytes() < 4) return;
  LoadDesignLabels(Environment.targetPath);
  int top = 1, cur = kTitleLine;
  const Text exitKeys = kFunctionKeyText + '\xFF' + kShiftEnterKeyText + kMenuNoSave;
  for (;;) {
    helpPage = kHelp20DesignChange;
    Text options;
    MenuSelect(50, 4, 25, 13, ChangeMenu(), 1, " 設計変更 ", "", top, cur, exitKeys, options);
    const Text key = options.substr(0, 2);
    const char letter = options.size() > 2 ? options[2] : 0;
    if (key == kEscKeyText) break;
    if (key == kShiftEnterKeyText || (key == kFunctionKeyText && letter == 'J')) cur = kDecideLine;
    switch (cur) {
      case kTitleLine: EditTitle(); break;
      case kItemNamesLine: EditItemNames(); break;
      case kInputTypeLine: EditInputTypes(); break;
      case kAllowedLine: EditAllowedChars(); break;
      case kSoundLine: EditWarningSound(); break;
      case kJumpLine: EditJumps(); break;
      case kSeparatorLine: ChooseSeparator(); break;
      case kEntryRowsLine: ChooseEntryRows(); break;
      case kSourceLine: EditSourceItems(); break;
      case kLabelsLine: EditValueLabels(); break;
      case kDecideLine: {
        bool leave = false;
        ConvertData(leave);
        if (leave) {
          cur = 0;
        } else {
          ReportError(kMsg8JobFailed, 'K', conversionFailureNote);
        }
        break;
      }
      default: break;
    }
    if (cur == 0) break;
  }
  // What memory holds is what the design file now says: the new design after a
  // conversion, the old one after anything else.
  LoadDesign();
  ShowKeyGuide(0, 1);
}
