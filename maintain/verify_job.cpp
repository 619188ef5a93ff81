#include "maintain/verify_job.h"

#include <vector>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/interrupted_jobs.h"
#include "core/record_store.h"
#include "core/set_sharing.h"
#include "entry/item_label.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/split_dialogue.h"
#include "maintain/split_files.h"
#include "maintain/verify_compare.h"
#include "maintain/verify_listing.h"
#include "maintain/verify_mark.h"
#include "maintain/verify_walk.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"
#include "ui/banner.h"
#include "ui/file_selector.h"
#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/listing_viewer.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// Row 11: the second keying chosen and checked. Empty when the job ends.
Text ChooseSecondSet() {
  BlankJobRow(11);
  PutText(6, 11, " ２回目の入力のファイルを選択してください");
  Text chosen;
  SelectFile(14, 1, "*.DSN", Environment.dataDirectory, ReportError, chosen);
  if (chosen.empty()) return {};
  if (SameHostPath(chosen, Environment.targetPath)) {
    ShowBriefly("対象そのものとは照合できません。");
    return {};
  }
  DesignImage image;
  if (!ReadChosenDesign(chosen, image)) return {};
  // Records of another structure cannot be compared item by item.
  const Text differences = StructureDifferences(image);
  if (!differences.empty()) {
    char mode = 'K';
    AskKey(" ファイル " + chosen + " と " + Environment.targetPath + " の構造が異なります。", " 違い : " + differences,
           mode);
    return {};
  }
  if (!SetFilesPresent(chosen)) return {};
  BlankJobRow(11);
  PutText(6, 11, CutText(" ２回目の入力 = " + chosen, 70));
  return chosen;
}

// Rows 13 and 15: by RecordId (0) or by the value of an item. False on ESC.
bool ChoosePairing(int& keyItem) {
  keyItem = 0;
  PutText(6, 13, " 対応づけ ");
  int cur = 1;
  Text key;
  ListSelect(17, 13, "1)ＩＤ番号順 2)調査票番号の項目", cur, "", key);
  if (key.substr(0, 2) == kEscKeyText) return false;
  if (cur == 1) return true;
  const Text question = " 調査票番号の項目 = ";
  const int x = 6 + static_cast<int>(question.size());
  for (Text typed = "1";;) {
    PutText(6, 15, question);
    Text keys;
    typed = InputField(x, 15, typed, 4, 0, "", keys);
    if (keys.substr(0, 2) == kEscKeyText) return false;
    const int32_t item = IntValue(Trim(typed, false), 0);
    if (item >= 1 && item <= Definition.itemCount) {
      keyItem = item;
      PutText(x, 15, CutText(ItemLabel(item), static_cast<size_t>(76 - x)));
      return true;
    }
    ShowBriefly("項目番号は 1～" + std::to_string(Definition.itemCount) + " で指定して下さい。");
  }
}

void ReportCompareFault(const VerifyComparison& c) {
  switch (c.fault) {
    case kVerifyMissingFile: ReportError(kMsg3FileNotFound, 'W', c.failedPath); break;
    case kVerifyOpenError: ReportError(kMsg9DataNotOpened, 'K', ""); break;
    case kVerifyReadError:
      if (c.dosError == kReadNotLineStart) {
        // Message 14 names the files that do not match.
        const FileSetRecord target = FileSet;
        FileSet.answerPath = c.failedPath;
        FileSet.pointerPath = c.failedPointer;
        ReportError(kMsg14PointerFile, 'K', "");
        FileSet = target;
      } else {
        ReportReadStatus(c.dosError);
      }
      break;
    case kVerifyCompared:
    case kVerifyStopped: break;
  }
}

// The progress of a part of the job in the working pop-up, a few times a second
// (nobody reads faster, and the records are the work); false on ESC.
bool ShowProgress(int64_t done, int64_t total, int64_t& lastShown) {
  const int64_t now = NowMs();
  if (now - lastShown >= 50 || done == total) {
    ShowClock();
    const int64_t percent = total > 0 ? done * 100 / total : 100;
    PutText(43, 12, IntToText(percent, 3) + "%");
    RefreshScreen();
    lastShown = now;
  }
  return !EscPending();
}

// The comparison with its progress in the working pop-up; ESC stops it. False
// when it did not run to its end (reported).
bool RunComparison(VerifyComparison& c) {
  ShowWorking();
  int64_t lastShown = -1000;
  CompareSets(c, [&lastShown](int64_t done, int64_t total) { return ShowProgress(done, total, lastShown); });
  if (c.fault != kVerifyCompared) {
    EndWorking(0);
    ReportCompareFault(c);
    return false;
  }
  return true;
}

VerifyListingNames ListingNames(const Text& second) {
  VerifyListingNames names;
  names.targetPath = FullPath(Environment.targetPath);
  names.secondPath = FullPath(second);
  names.labels.assign(static_cast<size_t>(Definition.itemCount) + 1, "");
  names.names = names.labels;
  for (int i = 1; i <= Definition.itemCount; ++i) {
    names.labels[static_cast<size_t>(i)] = ItemLabel(i);
    names.names[static_cast<size_t>(i)] = GetChainText(Definition.itemNames[i]);
  }
  return names;
}

// The listing and the CSV in the data directory, the working pop-up still
// open: a long list of differences shows its progress too, and ESC stops it.
// False when they were not written (reported; no file is left half written).
bool WriteResults(const VerifyComparison& c, const Text& second, const Text& listing, const Text& csv) {
  PutText(32, 12, "書き込み中");
  int64_t lastShown = -1000;
  VerifyFilesOutcome out =
      WriteVerifyFiles(c, ListingNames(second), listing, csv, nullptr,
                       [&lastShown](int64_t done, int64_t total) { return ShowProgress(done, total, lastShown); });
  EndWorking(0);
  switch (out.end) {
    case kVerifyFilesWritten: return true;
    case kVerifyFileNotCreated: ReportError(kMsg18ResultFileNotMade, 'W', ""); break;
    case kVerifyFileWriteError: ReportError(kMsg17ResultNotWritten, 'K', ""); break;
    case kVerifyRecordUnreadable: ReportReadStatus(out.status); break;
    case kVerifyFilesStopped: break;
  }
  return false;
}

// The split-input menu's screen again after the entry screen of the walk.
void RedrawMenuScreen() {
  if (screenRows != 25) SetLineMode(25);
  ShowBanner(false);
  ClearRows(2, screenRows - 2);
}

// From the pairing to the result; true when the walk is asked for.
bool CompareWithSecond(VerifyComparison& c, const Text& second) {
  int keyItem = 0;
  if (!ChoosePairing(keyItem)) return false;
  const Text listing = Environment.dataDirectory + "COMPARE.TXT", csv = Environment.dataDirectory + "COMPARE.CSV";
  if (!CheckDriveWritable(listing)) return false;
  c.target = VerifySetOf(Environment.targetPath);
  c.second = VerifySetOf(FullPath(second));
  c.itemCount = Definition.itemCount;
  c.separator = Definition.separator;
  c.keyItem = keyItem;
  if (!RunComparison(c) || !WriteResults(c, second, listing, csv)) return false;
  // Its records are the target's: a merge of it asks first. A disk that takes
  // no file cannot be merged either (the merge refuses it).
  MarkVerificationCopy(second, Environment.targetPath);
  CloseJobWindow();
  const bool differences = !c.differing.empty();
  const Text keyLine = differences ? " [↑↓←→ PageUp PageDown]:移動  [Enter]:違いを訂正  [Esc]:終了 "
                                   : " [↑↓←→ PageUp PageDown]:移動  [Esc]:終了 ";
  helpPage = kVerifyHelpPage;
  const int key = ShowListingFile(" 照合結果 : " + listing + " ", keyLine, listing, {13});
  if (key < 0) ReportError(kMsg3FileNotFound, 'W', listing);
  OpenJobWindow(kRepairWindowTop);   // closed again by the caller
  return differences && key == 13;
}

}  // namespace

void VerifyDoubleEntry() {
  helpPage = kVerifyHelpPage;
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  OpenJobWindow(kRepairWindowTop);   // the window of the option jobs
  PutText(6, 9, "対象 " + FileSet.answerPath + " と２回目の入力を照合します。");
  const Text second = ChooseSecondSet();
  if (second.empty()) {
    CloseJobWindow();
    return;
  }
  // The second set is read and then written by the walk: what a dead job left
  // of it is put right first, and no other process puts it right meanwhile.
  PutRightInterruptedJobs(second, "", true, false);
  // The walk edits the second set's records too, as data entry would.
  SetHold use;
  if (!BeginSetUse(second, kSetEntry, use)) {
    CloseJobWindow();
    return;
  }
  const bool held = DosLock(second, kLockInUse, kLockShared, true) == 0;
  VerifyComparison c;
  const bool walk = CompareWithSecond(c, second);
  CloseJobWindow();
  if (walk) {
    std::string().swap(c.held);   // the walk reads both sets afresh
    SettleDifferences(c);
    RedrawMenuScreen();
  }
  if (held) DosUnlock(second, kLockInUse);
  EndSetUse(use);
}

bool ConfirmMergeOfVerificationCopy(const Text& chosen) {
  for (int row : {13, 14, 15}) BlankJobRow(row);
  PutText(6, 13, " ファイル " + chosen + " は照合に使った２回目の入力です。");
  PutText(6, 14, " 統合すると、そのデータが２度目として加わります。");
  const bool yes = ConfirmOneKey(6, 15, " それでも統合 ? (y/n) ");
  for (int row : {13, 14, 15}) BlankJobRow(row);
  return yes;
}
