// NAME.LBL, the value labels of a design: read as data entry and tabulation read
// it, then written and read again, which must give the same labels; a lookup of
// every code finds its own label.
#include <cstdlib>
#include <string>

#include "core/value_labels.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzFresh("");
  FuzzPut("Q.LBL", bytes);
  ValueLabels labels;
  int skipped = 0;
  const LabelsRead read = ReadValueLabels("D:\\Q.LBL", labels, skipped);
  if (read != kLabelsRead && !labels.Empty()) std::abort();
  if (!labels.item[0].empty()) std::abort();
  for (int i = 1; i <= kLabelItems; ++i) {
    const auto& codes = labels.item[static_cast<size_t>(i)];
    if (codes.size() > kLabelsPerItem) std::abort();
    for (const ValueLabel& l : codes) {
      if (l.code.empty() || l.code.size() > kLabelCodeBytes || l.label.size() > kLabelTextBytes) std::abort();
      const Text* found = FindValueLabel(labels, i, l.code);
      if (!found || *found != l.label) std::abort();   // codes of an item are distinct
    }
  }
  if (WriteValueLabels("D:\\R.LBL", labels) != 0) std::abort();
  ValueLabels again;
  int skippedAgain = 0;
  const LabelsRead back = ReadValueLabels("D:\\R.LBL", again, skippedAgain);
  if (labels.Empty() ? back != kLabelsAbsent : back != kLabelsRead || skippedAgain != 0 || !(again == labels))
    std::abort();
  return 0;
}
