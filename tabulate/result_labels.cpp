/*
 * Keeps one label table for the current run in gLabels, which a load or a set replaces whole and
 * the lookups then read.
 */
#include "tabulate/result_labels.h"

#include "core/environment.h"
#include "ui/settings.h"

namespace {
ValueLabels gLabels;
}  // namespace

void LoadResultLabels() {
  gLabels = ValueLabels();
  if (!InstallSettings.valueLabels || Environment.targetPath.empty()) return;
  int skipped = 0;
  // Whatever a failed read left in gLabels is dropped, so a run never shows half a table.
  if (ReadValueLabels(LabelsPathOf(Environment.targetPath), gLabels, skipped) != kLabelsRead) gLabels = ValueLabels();
}

void SetResultLabels(const ValueLabels& labels) { gLabels = labels; }

const ValueLabels& ResultLabels() { return gLabels; }

const Text* ResultLabelOf(int item, const Text& code, bool rankKey) {
  Text c = code;
  if (rankKey) {
    c.clear();
    for (char b : code)
      if (b != '*') c += b;
  }
  if (Trim(c, false).empty()) return nullptr;
  return FindValueLabel(gLabels, item, c);
}
