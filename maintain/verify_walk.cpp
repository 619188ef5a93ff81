#include "maintain/verify_walk.h"

#include <algorithm>
#include <vector>

#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "core/text_chain.h"
#include "entry/answer_edit.h"
#include "entry/code_label_echo.h"
#include "entry/entry_screen.h"
#include "platform/display.h"
#include "platform/text_screen.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"

namespace {

constexpr int kSettleHelpPage = 94;

ChainArray gSecond;   // the second set's record in hand

// The record store works on FileSet: while the second set is read or written it
// stands there, with a free-space estimate of its own drive and the target's
// record count kept aside.
struct SecondSetInHand {
  FileSetRecord target = FileSet;
  int64_t targetFree = freeSpaceCache;
  int32_t targetCount = recordCount;
  static inline int64_t secondFree = 0;
  explicit SecondSetInHand(const VerifySet& s) {
    FileSet.answerPath = s.answerPath;
    FileSet.pointerPath = s.pointerPath;
    freeSpaceCache = secondFree;
  }
  ~SecondSetInHand() {
    secondFree = freeSpaceCache;
    FileSet = target;
    freeSpaceCache = targetFree;
    recordCount = targetCount;
  }
};

enum class Loaded { kYes, kGone, kFailed };

// Record id of the second set into gSecond. kGone: the set has fewer records
// now (changed elsewhere); nothing to settle with it.
Loaded LoadSecond(const VerifySet& s, int32_t id, int32_t& length) {
  SecondSetInHand in(s);
  CountRecords();
  if (id > recordCount) return Loaded::kGone;
  bool ok = false;
  LoadRecord(gSecond, id, length, ok);
  return ok ? Loaded::kYes : Loaded::kFailed;
}

std::string_view Trimmed(const Text& t) { return TrimmedValue(t); }

// The row under the field (above it on the last item row) shows the second
// value; its cells are put back afterwards.
struct HintRow {
  int row = 0;
  uint16_t chars[kScreenCols] = {}, attrs[kScreenCols] = {};

  void Show(int itemRow, const Text& value) {
    row = itemRow < LastItemRow() ? itemRow + 1 : itemRow - 1;
    for (int i = 0; i < kScreenCols; ++i) {
      chars[i] = gScreen.chars[CellIndex(1 + i, row)];
      attrs[i] = gScreen.attrs[CellIndex(1 + i, row)];
    }
    // "２回目 : " ends where the field begins, so the two values stand one above
    // the other.
    const int x = std::max(2, AnswerColumn() - 9);
    Text text = "２回目 : ";
    if (AnswerColumn() - 9 < 2) text.clear();
    text += value.empty() ? Text("（空）") : AnswerAsShown(value);
    text = CutText(text, static_cast<size_t>(79 - x));
    // The whole row: a character of the item label there cut in two would show
    // as a stray half.
    FillChar(2, row, 78, row, 32);
    FillAttr(x, row, x + static_cast<int>(text.size()) - 1, row, colourSlot[5]);
    PutText(x, row, text);
  }
  void Clear() {
    if (row == 0) return;
    for (int i = 0; i < kScreenCols; ++i) {
      gScreen.chars[CellIndex(1 + i, row)] = chars[i];
      gScreen.attrs[CellIndex(1 + i, row)] = attrs[i];
    }
    row = 0;
  }
};

void ShowWalkGuide() {
  const Text s6(6, ' '), s7(7, ' ');
  ShowKeyGuideTexts({s6, s6, s7, s7, s7}, 2, {s6, s6, " ２回目 ", s6, " 終 了 "}, 1);
}

void ShowWalkStatus(size_t k, size_t n, const VerifyPair& p) {
  Text status = "違い " + IntToText(static_cast<int64_t>(k), 0) + "/" + IntToText(static_cast<int64_t>(n), 0) +
                "  ２回目 ID = " + IntToText(p.secondId, 0) + "  [Enter]:この値のまま";
  PutText(1, screenRows, Text(80, ' '));
  PutText(26, screenRows, CutText(status, 55));
}

// The item rows with the item in view: it stands on the first rows when it can.
int TopFor(int item, int top) {
  const int shown = ItemRowsShown();
  if (item >= top && item < top + shown) return top;
  return std::max(1, std::min(item - 2, Definition.itemCount - shown + 1));
}

void DrawRows(int top) {
  BlankItemRows();
  for (int item = top; item < top + ItemRowsShown() && item <= Definition.itemCount; ++item)
    WriteItemRow(item, item - top + FirstItemRow());
}

enum class Walk { kGoOn, kLeave, kFailed };

// The differing items of one pair, edited in turn. settled: the items the clerk
// decided (RETURN or f･8). dirty: the target's record changed.
Walk EditDifferences(const std::vector<int>& items, size_t& k, size_t n, const VerifyPair& p, int& top,
                     std::vector<int>& settled, bool& dirty) {
  const Text exitKeys = kFunctionKeyText + '\xFF';
  for (int item : items) {
    ++k;
    for (;;) {
      const int newTop = TopFor(item, top);
      if (newTop != top) DrawRows(top = newTop);
      const int row = item - top + FirstItemRow();
      ShowWalkStatus(k, n, p);
      HintRow hint;
      hint.Show(row, GetChainText(gSecond[item]));
      AnswerEdit e;
      const bool stored = EditAnswer(item, row, exitKeys, e);
      hint.Clear();
      if (!stored) {
        ReportError(kMsg13NoMemory, 'K', "");
        return Walk::kFailed;
      }
      if (e.changed) dirty = true;
      if (!e.accepted) continue;
      const Text key = e.keyResult.substr(0, 2);
      const char letter = e.keyResult.size() > 2 ? e.keyResult[2] : 0;
      if (key == kEscKeyText || (key == kFunctionKeyText && letter == 'J')) return Walk::kLeave;
      if (key == kFunctionKeyText && letter == 'H') {
        bool ok = false;
        SetChainText(RecordBuffer[item], GetChainText(gSecond[item]), ok);
        if (!ok) {
          ReportError(kMsg13NoMemory, 'K', "");
          return Walk::kFailed;
        }
        dirty = true;
        WriteItemRow(item, row);
      } else if (key != kEnterKeyText) {
        continue;   // another function key: the same item again
      }
      settled.push_back(item);
      break;
    }
  }
  return Walk::kGoOn;
}

// The settled values into the second set's record, where they differ from it.
bool SaveSecond(const VerifySet& s, const VerifyPair& p, const std::vector<int>& settled) {
  std::vector<int> changed;
  for (int item : settled)
    if (Trimmed(GetChainText(RecordBuffer[item])) != Trimmed(GetChainText(gSecond[item]))) changed.push_back(item);
  if (changed.empty()) return true;
  int32_t length = 0;
  // Read again just before the save, so that the record store checks the line
  // it writes over against this reading.
  Loaded loaded = LoadSecond(s, p.secondId, length);
  if (loaded == Loaded::kGone) ReportError(kMsg8JobFailed, 'K', " データファイルが他で変更されたため、保存しません。");
  if (loaded != Loaded::kYes) return false;
  for (int item : changed) {
    bool ok = false;
    SetChainText(gSecond[item], GetChainText(RecordBuffer[item]), ok);
    if (!ok) {
      ReportError(kMsg13NoMemory, 'K', "");
      return false;
    }
  }
  SecondSetInHand in(s);
  bool ok = false;
  SaveRecord(gSecond, p.secondId, length, ok);
  return ok;
}

}  // namespace

void SettleDifferences(const VerifyComparison& c) {
  LoadEntryLabels();   // the target's labels beside the codes, as in data entry
  DrawEntryScreen();
  ShowWalkGuide();
  ForgetChains(RecordBuffer);
  ForgetChains(gSecond);
  SecondSetInHand::secondFree = 0;   // the second set's drive is asked at its first append
  const size_t n = static_cast<size_t>(c.differingItems);
  size_t k = 0;
  int top = 1;
  bool completed = true;
  for (const VerifyPair& p : c.differing) {
    helpPage = kSettleHelpPage;
    // The second value first: LoadRecord remembers the line it read last, and the
    // target's save checks its own.
    int32_t secondLength = 0;
    Loaded second = LoadSecond(c.second, p.secondId, secondLength);
    if (second == Loaded::kFailed) {
      completed = false;
      break;
    }
    CountRecords();
    if (second == Loaded::kGone || p.targetId > recordCount) continue;
    int32_t id = p.targetId, length = 0;
    bool ok = false;
    LoadRecord(RecordBuffer, id, length, ok);
    if (!ok) {
      completed = false;
      break;
    }
    std::vector<int> items;
    for (int i = 1; i <= c.itemCount; ++i)
      if (Trimmed(GetChainText(RecordBuffer[i])) != Trimmed(GetChainText(gSecond[i]))) items.push_back(i);
    if (items.empty()) continue;   // settled meanwhile
    top = TopFor(items[0], top);
    WriteIdLine(id);
    DrawRows(top);
    std::vector<int> settled;
    bool dirty = false;
    Walk w = EditDifferences(items, k, n, p, top, settled, dirty);
    if (w == Walk::kFailed) {
      completed = false;
      break;
    }
    if (dirty) {
      SaveRecord(RecordBuffer, id, length, ok);
      if (!ok) {
        completed = false;
        break;
      }
    }
    if (!SaveSecond(c.second, p, settled) || w == Walk::kLeave) {
      completed = false;
      break;
    }
  }
  PutText(1, screenRows, Text(80, ' '));
  if (completed) ShowBriefly("違いの訂正が終わりました。もう一度照合して確かめてください。");
  FreeChains(RecordBuffer);
  FreeChains(gSecond);
  if (Environment.entryBackground == 1) PopPanel();
  ShowKeyGuide(0, 1);
}
