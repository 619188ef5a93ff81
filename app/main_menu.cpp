#include "app/main_menu.h"

#include "app/banner.h"
#include "app/drivers.h"
#include "app/idle_picture.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_set_swap.h"
#include "core/interrupted_jobs.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "core/set_sharing.h"
#include "platform/dos_paths.h"
#include "platform/graphics_plane.h"
#include "platform/heap_arena.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

const MenuItems kEntries = {
    "1) データ   入力/編集", "2) 印    刷",          "3) ﾃﾞｰﾀﾌｧｲﾙ 保守/管理", "4) ﾃﾞｰﾀﾌｧｲﾙ 新規 設計",
    "5) ﾃﾞｰﾀﾌｧｲﾙ 設計 変更", "6) 対象ﾃﾞｰﾀﾌｧｲﾙ 選 択", "7) 分担入力 設定/統合", "8) 環 境 設 定",
    "S) 集 計 ( 単 純  )",   "C) 集 計 ( クロス )",   "O) オ プ シ ョ ン",     "D) MS-DOS コマンド",
    "E) 使 用 説 明",        "Q) 終    了",           "R) 集計結果 表示",
};

// The menu box: a line per entry. In the 20-line mode it starts on row 5 and its
// 15 lines end on row 19, above the bottom line.
constexpr int kMenuRows = 15;

bool NeedsTarget(int entry) {
  return entry == 1 || entry == 2 || entry == 3 || entry == 5 || entry == 7 || entry == 9 || entry == 10;
}

// The line mode the settings ask for.
int ConfiguredRows() {
  int r = InstallSettings.line0;
  return (r == 19 || r == 20 || r == 24 || r == 25) ? r : 25;
}

void InformationWindow() {
  OpenWindow(45, 6, 74, 15, "", "", 1);
  PaintPanel(45, 6, 74, 15, true);
  PutText(47, 7, "類型集計プログラム ver.３");
  PutText(47, 9, "端末版  tavro 3.40");
  PutText(47, 11, "for PC9801 / PC286 series");
  PutText(47, 13, "build 2026.12  Linux");
}

// The set and the work file this process last put right. Each is looked at once
// (when no other process holds it): what is left beside them afterwards is this
// process's own doing, such as the work files a failed clean-up keeps.
Text gCheckedSet, gCheckedWork;

// A menu choice opens the target set: what dead jobs left of it (and of the work
// file) is put right first, then the set and the work file are held in use until
// the choice ends. A choice that works on the set counts as having it open.
void OpenJobFiles(int selection) {
  PutRightOnOpening();
  HoldJobFiles(Environment.targetPath, Environment.tempPath);
  if (NeedsTarget(selection)) HoldSetPresence(Environment.targetPath);
}

void EndJobFiles() {
  ReleaseJobFiles();
  ReleaseSetPresence();
  ReleaseWorkFile();
}

// The target line: the target and its title and, when other processes have the
// set open, how many (cut to fit the row; without them the line is as it always
// was).
int gOthersShown = 0;

Text OthersTag(int others) { return others > 0 ? "  (他の端末 " + IntToText(others, 0) + " 台で使用中)" : Text(); }

void WriteTargetLine() {
  const Text line = "対象 : " + Environment.targetPath + "  " + Definition.title;
  gOthersShown = OtherSetUsers(Environment.targetPath);
  GotoXY(4, 3);
  if (gOthersShown == 0) {
    ConsoleWrite(line);
    return;
  }
  const Text tag = OthersTag(gOthersShown);
  ConsoleWrite(CutText(line, 77 - tag.size()) + tag);
}

// Each second while the menu waits: the count drawn again when it changed.
void RefreshTargetLine() {
  const int others = OtherSetUsers(Environment.targetPath);
  if (others == gOthersShown) return;
  gOthersShown = others;
  const Text tag = OthersTag(others);
  FillChar(4, 3, 80, 3, 32);
  FillAttr(4, 3, 80, 3, colourSlot[0]);
  PutText(4, 3, CutText("対象 : " + Environment.targetPath + "  " + Definition.title, 77 - tag.size()) + tag);
}

}  // namespace

void PutRightOnOpening() {
  const Text set = Environment.targetPath.size() > 3 ? FullPath(Environment.targetPath) : Text();
  const Text work = Environment.tempPath.size() > 3 ? FullPath(Environment.tempPath) : Text();
  const bool doSet = set != gCheckedSet, doWork = work != gCheckedWork;
  if (!doSet && !doWork) return;
  InterruptedJobs r = PutRightInterruptedJobs(set, work, doSet, doWork);
  if (doSet && r.setDone) gCheckedSet = set;
  if (doWork && r.workDone) gCheckedWork = work;
  // Opening a set finishes an interrupted swap also while another process holds
  // the set (as every opening always did).
  if (doSet && !r.setDone && !set.empty()) FinishInterruptedSwap(set);
  if (r.undone) {
    char mode = 'W';
    AskKey(Text("中断された作業を取り消しました。\n") + kFilesUnchanged, mode);
  }
}

void MainMenu(int& selection, int mode) {
  helpPage = kHelp1Contents;
  InformationWindow();
  SetAttr(colourSlot[0]);
  WriteTargetLine();
  int y = screenRows > 20 ? 6 : 5;
  // A screen of 19 lines (LINE0=19) has room for fourteen entries above the title
  // band of its last row: the last one, R), is reached by its key or by
  // scrolling on past Q).
  const int rows = screenRows >= 20 ? kMenuRows : kMenuRows - 1;
  int top = 1;
  if (selection < 1) selection = 1;
  if (mode == 0) {
    Text options;
    MenuSelect(10, y, 30, rows, kEntries, 1, " メインメニュー ", "", top, selection, "idle", options);
    PopPanel();
    return;
  }
  bool drawn = false;
  const Text exitKeys = Text("\0\x04", 2) + kMenuNoSave;
  for (;;) {
    Text options;
    int cur = selection;
    SetClockTick(RefreshTargetLine);
    MenuSelect(10, y, 30, rows, kEntries, 1, " メインメニュー ", "", top, cur, exitKeys, options);
    SetClockTick(nullptr);
    selection = cur;
    Text key = options.substr(0, 2);
    if (key == Text("\0\x04", 2)) {
      IdlePicture(drawn);
      continue;
    }
    bool enter = key == Text("\0\x0D", 2);
    if ((enter && cur == 14) || key == Text("\0\x1B", 2)) {
      char k = AskKey("終了しますか ? (y/n) ");
      if (k == 'Y' || k == 'y') {
        selection = 0;
        break;
      }
      continue;
    }
    if (enter && NeedsTarget(cur) && !CheckTarget()) continue;
    if (enter) break;
  }
  if (drawn) {
    GrSetSolidFill(colourSlot[9]);
    GrBar(370, 80, 570, 320);
  }
}

void MainLoop(int& selection) {
  do {
    HeapMarkT mark = HeapMark();
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(RecordBuffer);
    if (screenRows != ConfiguredRows()) {
      SetLineMode(ConfiguredRows());
      ShowBanner(false);
    }
    if (!AskKeyOpen()) ClearRows(2, screenRows - 2);
    else ClearRows(2, screenRows - 6);
    SetInputMode(5);
    freeSpaceCache = 0;
    ForgetLoadedRecord();
    SetRecordSyncEachWrite(true);
    MainMenu(selection, 1);
    if (selection != 0) OpenJobFiles(selection);
    RunDriver(selection);
    EndJobFiles();
    HeapRelease(mark);
  } while (selection != 0);
}
