#include "print/print_menu.h"

#include "core/environment.h"
#include "core/design_file.h"
#include "print/data_printout.h"
#include "print/definition_printout.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

enum MenuLine { kDefinitionLine = 2, kDataLine = 4 };

MenuItems PrintItems() {
  const Text rule(36, '-');
  // The empty line between the two entries is a separator that shows nothing:
  // an empty item would end the list.
  return {rule, "1) データ定義印刷 ( 項目名その他 )", Text(1, '\0'), "2) データ印刷", rule};
}

}  // namespace

void PrintMenu() {
  LoadDesign();
  // LoadDesign has said why when it empties the target.
  if (Environment.targetPath.empty()) return;
  ClearRows(2, screenRows - 2);
  const MenuItems items = PrintItems();
  int top = 1, cur = kDefinitionLine;
  for (;;) {
    helpPage = kHelp12Printing;
    Text options;
    MenuSelect(6, 4, 38, 5, items, 1, " データ 印刷 ", "", top, cur, Text(1, kMenuNoSave), options);
    if (options.compare(0, 2, kEscKeyText) == 0) return;
    if (cur == kDefinitionLine) PrintDefinition();
    else if (cur == kDataLine) PrintData();
  }
}
