/*
 * Holds the labels and the keep flag as state shared by the design screens; loading sets both for
 * the design at hand, forgetting clears both.
 */
#include "design/design_labels.h"

#include "ui/menus.h"

ValueLabels designLabels;
bool designLabelsKept = false;

void LoadDesignLabels(const Text& designPath) {
  int skipped = 0;
  const Text path = LabelsPathOf(designPath);
  LabelsRead read = ReadValueLabels(path, designLabels, skipped);
  // Other results, skipped lines included, clear the flag.
  designLabelsKept = read == kLabelsUnreadable || read == kLabelsForeign;
  if (designLabelsKept) {
    AskKey(path + " はラベルのファイルとして読めないので、そのままにします。");
  } else if (skipped > 0) {
    AskKey(path + " の " + std::to_string(skipped) + " 行は読めないので除きます。");
  }
}

void ForgetDesignLabels() {
  designLabels = ValueLabels();
  designLabelsKept = false;
}
