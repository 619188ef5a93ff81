#include "core/design_file.h"

#include "core/definition.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_set_swap.h"
#include "core/text_file.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"

namespace {

void DropTarget() {
  Environment.targetPath.clear();
  Definition.title.clear();
}

// Stores the image's texts into the Definition's chains; false when the heap ran
// out (the rest is not stored).
bool StoreItems(const DesignImage& image) {
  bool ok = true;
  for (int i = 1; i <= image.itemCount && ok; ++i) {
    SetChainText(Definition.itemNames[i], image.names[i - 1], ok);
    if (ok) SetChainText(Definition.itemRules[i], image.rules[i - 1], ok);
  }
  // Slots above the count keep nothing from a design loaded earlier in the cycle.
  for (int i = image.itemCount + 1; i <= kChainSlots && ok; ++i) {
    if (Definition.itemNames[i].head) SetChainText(Definition.itemNames[i], "", ok);
    if (ok && Definition.itemRules[i].head) SetChainText(Definition.itemRules[i], "", ok);
  }
  return ok;
}

}  // namespace

void LoadDesign() {
  const Text path = Environment.targetPath;
  // A swap of this file set that stopped half way is finished first, so the design
  // read below belongs to the answer and pointer files beside it.
  if (path.size() > 3) {
    if (FinishInterruptedSwap(path) != 0) ReportError(kMsg7WriteFailed, 'K', path);
  }
  if (!FileExists(path)) {
    DropTarget();
    return;
  }
  DesignImage image;
  int dosError = 0;
  DesignReadResult result = ReadDesignFile(path, image, dosError);
  if (result == kDesignMalformed) {
    ReportError(kMsg8JobFailed, 'K', path + " の書式が正しくありません。");
    DropTarget();
    return;
  }
  if (result == kDesignUnreadable) {
    ReportError(kMsg8JobFailed, 'K', path + " を読み込めません。");
    DropTarget();
    return;
  }
  Definition.title = image.title;
  Definition.itemCount = static_cast<int16_t>(image.itemCount);
  Definition.nameWidth = image.nameWidth;
  Definition.entryRows = image.entryRows;
  Definition.cushionLength = image.cushionLength;
  Definition.separator = image.separator;
  Definition.backupName = image.backupName;
  Definition.lastCsvExchange = image.lastCsvExchange;
  FileSet.answerPath = SiblingPath(path, ".ANS");
  FileSet.pointerPath = SiblingPath(path, ".PTR");
  if (!StoreItems(image)) {
    ReportError(kMsg13NoMemory, 'K', path + " は扱えません。");
    DropTarget();
  }
}

void SaveDesign(bool& success) {
  success = true;
  const Text& path = Environment.targetPath;
  int32_t needed = DesignSpaceEstimate(Definition);
  if (DriveFreeSpace(path) < needed) {
    ReportError(kMsg4DriveTooFull, 'R', Text(1, DriveOf(path)));
    success = false;
    return;
  }
  // Written beside the old file and renamed over it: a failed write leaves the
  // old design whole.
  if (WriteFileSafely(path, DesignFileBytes(Definition)) != 0) {
    ReportError(kMsg7WriteFailed, 'R', path);
    success = false;
  }
}
