/*
 * Has the user pick and confirm one answer file; on an empty result the calling jobs skip their
 * work and just close the window.
 */
#include "maintain/repair_dialogue.h"

#include "core/environment.h"
#include "core/error_report.h"
#include "maintain/exchange_dialogue.h"
#include "platform/dos_paths.h"
#include "ui/file_selector.h"
#include "ui/screen.h"

Text ChooseAnswerFile(const Text& description, const Text& note) {
  PutText(6, 9, description);
  PutText(6, 10, note);
  PutText(6, 11, " ANSﾌｧｲﾙ を選択してください。");
  Text chosen;
  SelectFile(14, 2, "*.ANS", Environment.dataDirectory, ReportError, chosen);
  if (chosen.empty()) return {};
  if (!ConfirmOneKey(6, 13, " 作業開始します。" + chosen + "  Ok?(y/n) ")) return {};
  // Tested after the question, since the file can vanish while the key is awaited.
  if (!FileExists(chosen)) {
    ReportError(kMsg3FileNotFound, 'W', chosen);
    return {};
  }
  return chosen;
}
