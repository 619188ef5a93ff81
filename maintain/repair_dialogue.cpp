#include "maintain/repair_dialogue.h"

#include "core/error_report.h"
#include "maintain/exchange_dialogue.h"
#include "platform/dos_paths.h"
#include "ui/file_selector.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

constexpr int kLeft = 3, kRight = 76, kTop = 8;

}  // namespace

void OpenRepairWindow() {
  SaveRect(kLeft, kTop, kRight, screenRows - 3);
  OpenWindow(kLeft, kTop, kRight, screenRows - 3, "", "", 1);
  PushPanel(kLeft, kTop, kRight, screenRows - 3);
}

void CloseRepairWindow() {
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

void BlankRepairRow(int y) { PutText(kLeft, y, Text(kRight - kLeft + 1, ' ')); }

Text ChooseAnswerFile(const Text& description, const Text& note) {
  PutText(6, 9, description);
  PutText(6, 10, note);
  PutText(6, 11, " ANSﾌｧｲﾙ を選択してください。");
  Text chosen;
  SelectFile(14, 2, "*.ANS", chosen);
  if (chosen.empty()) return {};
  if (!IsYes(AskOneKey(6, 13, " 作業開始します。" + chosen + "  Ok?(y/n) "))) return {};
  if (!FileExists(chosen)) {
    ReportError(3, 'W', chosen);
    return {};
  }
  return chosen;
}
