#include "entry/data_entry.h"

#include <climits>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "core/text_chain.h"
#include "entry/answer_refusal.h"
#include "entry/code_label_echo.h"
#include "entry/answer_edit.h"
#include "entry/entry_screen.h"
#include "entry/item_rules.h"
#include "entry/processing_program.h"
#include "entry/record_in_hand.h"
#include "entry/record_navigation.h"
#include "entry/record_search.h"
#include "platform/keyboard.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"

namespace {

// What ended the item loop.
enum EntryState : int {
  kEditing = 0,
  kEndEntry = 1,
  kNextRecord = 2,
  kPreviousRecord = 3,
  kChooseRecord = 4,
  kInsertRecords = 5,
  kDeleteRecord = 6,
  kSearch = 7,
  kSearchAgain = 8,
  kProcessingProgram = 9,
};

// The state of one visit of the entry screen.
struct EntryVisit {
  // The first load shows the new, empty record after the last one.
  int32_t recordId = INT32_MAX;
  int32_t recordLength = 0;
  bool dirty = false;
  bool reload = true;
  int topItem = 1;
  int currentItem = 1;
  int state = kEditing;
  SearchSettings search;
  RecordInHand hand;
};

bool BackgroundOn() { return Environment.entryBackground == 1; }

// The keys that end an answer field besides RETURN and ESC. 0xFF keeps
// neighbouring key texts from reading as a third one.
Text FieldExitKeys() {
  Text keys;
  for (int code : {int{kKeyUp}, 5, int{kKeyDown}, 24, int{kKeyHomeClr}, int{kKeyShiftHome}, int{kKeyRollUp}, int{kKeyRollDown}})
    keys += KeyText(code) + '\xFF';
  return keys + kFunctionKeyText + '\xFF';
}

// The function keys by the letter their definition leaves behind.
int StateOfFunctionKey(char letter) {
  switch (letter) {
    case 'A': return kPreviousRecord;
    case 'B': return kNextRecord;
    case 'C': return kChooseRecord;
    case 'D': return kInsertRecords;
    case 'E': return kDeleteRecord;
    case 'F': return kSearch;
    case 'G': return kSearchAgain;
    case 'I': return kProcessingProgram;
    case 'J': return kEndEntry;
    default: return kEditing;   // f･8 and the rest: the same item again
  }
}

void ActOnKey(EntryVisit& v, const Text& keyResult) {
  int n = Definition.itemCount;
  Text key = keyResult.substr(0, 2);
  if (key == kEnterKeyText) {
    if (v.currentItem >= n) {
      v.topItem = v.currentItem = 1;
      v.state = kNextRecord;
    } else {
      ++v.currentItem;
    }
  } else if (key == kEscKeyText) {
    v.state = kEndEntry;
  } else if (key == KeyText(kKeyUp) || key == KeyText(5)) {
    if (v.currentItem > 1) --v.currentItem;
  } else if (key == KeyText(kKeyDown) || key == KeyText(24)) {
    if (v.currentItem < n) ++v.currentItem;
  } else if (key == KeyText(kKeyHomeClr)) {
    v.currentItem = 1;
  } else if (key == KeyText(kKeyShiftHome)) {
    v.currentItem = n;
  } else if (key == KeyText(kKeyRollUp)) {
    v.state = kNextRecord;
  } else if (key == KeyText(kKeyRollDown)) {
    v.state = kPreviousRecord;
  } else if (key == kFunctionKeyText && keyResult.size() > 2) {
    v.state = StateOfFunctionKey(keyResult[2]);
  }
}

// The item rows from the top item on.
void DrawItemRows(const EntryVisit& v) {
  BlankItemRows();
  int last = v.topItem + ItemRowsShown() - 1;
  for (int item = v.topItem; item <= last && item <= Definition.itemCount; ++item)
    WriteItemRow(item, item - v.topItem + FirstItemRow());
}

// Scrolls the item rows one at a time until the current item is in view. Keys
// typed meanwhile (a held cursor key, a paste) end the scrolling: the rows are
// drawn at once with the current item at the edge, and the keys go to the item
// they were typed for.
void BringCurrentIntoView(EntryVisit& v) {
  int first = FirstItemRow(), last = LastItemRow(), shown = ItemRowsShown();
  if (v.currentItem < v.topItem) {
    GotoXY(AnswerColumn(), first);
    while (v.currentItem < v.topItem) {
      --v.topItem;
      ScrollDown(2, first, 79, last, 1);
      WriteItemRow(v.topItem, first);
      if (v.currentItem < v.topItem && KeyWaiting()) {
        v.topItem = v.currentItem;
        DrawItemRows(v);
      }
    }
  } else if (v.currentItem > v.topItem + shown - 1) {
    GotoXY(AnswerColumn(), last);
    while (v.currentItem > v.topItem + shown - 1) {
      ScrollUp(2, first, 79, last, 1);
      ++v.topItem;
      WriteItemRow(v.topItem + shown - 1, last);
      if (v.currentItem > v.topItem + shown - 1 && KeyWaiting()) {
        v.topItem = v.currentItem - shown + 1;
        DrawItemRows(v);
      }
    }
  }
}

// Leaving after a memory shortage: the record is not saved.
void AbandonEntry() {
  ReportError(kMsg13NoMemory, 'K', "");
  FreeChains(RecordBuffer);
  if (BackgroundOn()) PopPanel();
  ShowKeyGuide(0, 1);
}

// One edit of the current item's field. False when entry must end at once.
bool EditCurrentItem(EntryVisit& v) {
  BringCurrentIntoView(v);
  AnswerEdit e;
  if (!EditAnswer(v.currentItem, v.currentItem - v.topItem + FirstItemRow(), FieldExitKeys(), e)) {
    AbandonEntry();
    return false;
  }
  if (e.changed) v.dirty = true;
  if (!e.accepted) return true;
  Text rule = GetChainText(Definition.itemRules[v.currentItem]);
  if (int target = ApplyItemJump(rule, e.answer, e.keyResult, Definition.itemCount); target > 0)
    v.currentItem = target - 1;
  ActOnKey(v, e.keyResult);
  return true;
}

void ShowRecord(const EntryVisit& v) {
  WriteIdLine(v.recordId);
  DrawItemRows(v);
}

bool AnyAnswer() {
  for (int i = 1; i <= Definition.itemCount; ++i)
    if (RecordBuffer[i].head != nullptr) return true;
  return false;
}

// What the key that left the record asks for; reload tells whether the next pass
// reads the record from the disk.
void MoveOn(EntryVisit& v) {
  v.reload = true;
  bool found = false;
  switch (v.state) {
    case kNextRecord: ++v.recordId; break;
    case kPreviousRecord:
      if (v.recordId > 1) --v.recordId;
      else v.reload = false;
      break;
    case kChooseRecord: AskRecordId(v.recordId); break;
    case kInsertRecords: InsertRecords(v.recordId); break;
    case kDeleteRecord: DeleteRecord(v.recordId); break;
    case kSearch:
    case kSearchAgain:
      if (v.state == kSearch) SearchDialog(v.recordId, v.search, found);
      else SearchRecords(v.recordId, v.search, v.recordId + 1, found);
      v.reload = found;
      if (found) v.currentItem = v.search.item;
      break;
    case kProcessingProgram:
      RunProcessingProgram(v.dirty);
      // The screen is drawn anew over the program's window; the panel of the
      // entry window is pushed again, so the old entry goes first.
      if (BackgroundOn()) PopPanel();
      DrawEntryScreen();
      v.reload = false;
      break;
    default: break;
  }
}

}  // namespace

void DataEntry() {
  LoadDesign();
  if (Environment.targetPath.empty()) return;
  // A design without items has no answers to enter.
  if (Definition.itemCount < 1) return;
  LoadEntryLabels();
  DrawEntryScreen();
  ForgetChains(RecordBuffer);
  EntryVisit v;
  for (;;) {
    helpPage = kHelp7DataEntry;
    v.state = kEditing;
    if (v.reload) {
      bool ok = false;
      LoadRecord(RecordBuffer, v.recordId, v.recordLength, ok);
      v.dirty = false;
      if (!ok) break;
      KeepLoadedAnswers(v.hand);
    }
    ShowRecord(v);
    while (v.state == kEditing) {
      if (!EditCurrentItem(v)) return;
      EndSavedAsNote(v.hand);
    }
    bool isNew = v.recordId == recordCount + 1;
    // An untouched new record is never written.
    if (isNew && v.dirty) v.dirty = AnyAnswer();
    if (v.dirty) {
      if (!SaveRecordInHand(v.recordId, v.recordLength, v.hand)) break;
      // The record is on the disk now: a pass that keeps it in hand must not write
      // it again as a new one.
      v.dirty = false;
      if (isNew) CountRecords();
    }
    if (v.state == kEndEntry) break;
    MoveOn(v);
  }
  FreeChains(RecordBuffer);
  if (BackgroundOn()) PopPanel();
  ShowKeyGuide(0, 1);
}
