#include "entry/code_label_echo.h"

#include "core/environment.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/screen.h"

namespace {

ValueLabels gEntryLabels;
const ValueLabels* gLabels = nullptr;
int gItem = 0, gGuide = 0;
// Where the echo stands beside the field, to be blanked again.
int gEchoX = 0, gEchoY = 0;
size_t gEchoLength = 0;
bool gOnGuideLine = false;

void PutGuideBack() {
  if (!gOnGuideLine) return;
  gOnGuideLine = false;
  ShowKeyGuide(gGuide, 1);
}

void Echo(int x, int y, int maxLen, const Text& text) {
  // The field has just drawn its whole width: an echo beside it is gone.
  gEchoLength = 0;
  const Text code = Trim(text, false);
  const Text* label = code.empty() ? nullptr : FindValueLabel(*gLabels, gItem, text);
  if (!label && !code.empty()) label = FindValueLabel(*gLabels, gItem, code);
  if (!label) {
    PutGuideBack();
    return;
  }
  const Text shown = "= " + *label;
  const int column = x + static_cast<int>(Trim(text, true).size()) + 1;
  if (column + static_cast<int>(shown.size()) <= x + maxLen) {
    PutGuideBack();
    PutText(column, y, shown);
    gEchoX = column;
    gEchoY = y;
    gEchoLength = shown.size();
    return;
  }
  const int row = screenRows - 1;
  ClearRows(row, 1);
  PutText(2, row, CutText(" 項目 " + IntToText(gItem, 0) + " のコード " + code + " " + shown, 78));
  gOnGuideLine = true;
}

}  // namespace

void LoadEntryLabels() {
  int skipped = 0;
  if (ReadValueLabels(LabelsPathOf(Environment.targetPath), gEntryLabels, skipped) != kLabelsRead)
    gEntryLabels = ValueLabels();
}

const ValueLabels& EntryLabels() { return gEntryLabels; }

void BeginLabelEcho(const ValueLabels& labels, int item, int guide) {
  gLabels = &labels;
  gItem = item;
  gGuide = guide;
  gEchoLength = 0;
  gOnGuideLine = false;
  // An item without labels draws nothing, and its field runs as it always did.
  if (item >= 1 && item <= kLabelItems && !labels.item[static_cast<size_t>(item)].empty()) SetInputFieldEcho(Echo);
}

void EndLabelEcho() {
  SetInputFieldEcho(nullptr);
  if (gEchoLength > 0) PutText(gEchoX, gEchoY, Text(gEchoLength, ' '));
  gEchoLength = 0;
  PutGuideBack();
}
