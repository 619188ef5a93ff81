#include "entry/entry_screen.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/text_chain.h"
#include "entry/item_label.h"
#include "ui/banner.h"
#include "ui/key_guide.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// The design's base name, as the right end of row 2 shows it: 8 characters.
Text DesignBaseName() {
  const Text& path = Environment.targetPath;
  int slash = FindLast("\\", path);
  Text name = path.substr(static_cast<size_t>(slash));
  int dot = FindLast(".", name);
  if (dot > 0) name = name.substr(0, static_cast<size_t>(dot - 1));
  name = CutText(name, 8);
  if (name.size() < 8) name += Text(8 - name.size(), ' ');
  return name;
}

}  // namespace

int LastItemRow() { return screenRows - 2; }
int ItemRowsShown() { return LastItemRow() - FirstItemRow() + 1; }
int AnswerColumn() { return Definition.nameWidth + 9; }

int AnswerWidth() {
  // A name width near the screen's width leaves no room; the field keeps one
  // column rather than a negative width.
  int w = 70 - Definition.nameWidth;
  return w < 1 ? 1 : w;
}

Text AnswerAsShown(const Text& answer) {
  Text t = answer;
  size_t width = static_cast<size_t>(AnswerWidth());
  if (t.size() > width) t.resize(ByteClass(t, static_cast<int>(width)) == 1 ? width - 1 : width);
  return Trim(t, true);
}

void DrawEntryScreen() {
  SetLineMode(Definition.entryRows);
  ShowBanner(false);
  int r = screenRows;
  ShowKeyGuide(9, 1);
  OpenWindow(2, 3, 79, r - 2, " データ入力/編集 ", "", 2);
  Text right = CutText(DesignBaseName() + ":" + Definition.title, 40);
  PutText(80 - static_cast<int>(right.size()), 2, right);
  if (Environment.entryBackground == 1) {
    PushPanel(2, 3, 79, r - 2);
  } else if (Environment.entryBackground == 0) {
    FillAttr(2, 3, 79, r - 3, colourSlot[0]);
    FillAttr(2, r - 2, 79, r - 2, colourSlot[0] + 8);
  }
}

void WriteIdLine(int32_t recordId) {
  Text line = "[ ID = " + IntToText(recordId, 0) + " ]         ";
  PutText(19, 2, line.substr(0, 19));
}

void WriteItemRow(int item, int row) {
  // The row ends inside the window: PutText would carry a long answer on into the
  // rows below.
  Text label = ItemLabel(item);
  Text shown = CutText(label + AnswerAsShown(GetChainText(RecordBuffer[item])), 78);
  PutText(2, row, shown);
}

void BlankItemRows() { FillChar(2, FirstItemRow(), 79, LastItemRow(), 32); }
