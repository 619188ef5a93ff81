#include "entry/record_in_hand.h"

#include "core/definition.h"
#include "core/error_report.h"
#include "core/record_store.h"
#include "core/text_chain.h"
#include "entry/entry_screen.h"
#include "entry/item_choice.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/screen.h"

namespace {

size_t Slot(int item) { return static_cast<size_t>(item); }

// A record saved under another RecordId than the screen showed: the ID line
// shows it and the key-guide row says why until the next field is left.
void TellSavedAs(RecordInHand& hand, SaveClash clash, int32_t id, int32_t shownId) {
  Text why;
  if (clash == kSaveNewId && id > shownId) why = "他の端末で追加があったため";
  else if (clash == kSaveNewId) why = "他の端末で削除があったため";
  else if (clash == kSaveMovedId) why = "他の端末で挿入/削除があったため";
  else why = "他の端末で削除されていたため、新しいデータとして";
  WriteIdLine(id);
  const Text note = CutText(why + " ID = " + IntToText(id, 0) + " に保存しました。", 78);
  ClearRows(screenRows - 1, 1);
  FillAttr(2, screenRows - 1, 1 + static_cast<int>(note.size()), screenRows - 1, colourSlot[5]);
  PutText(2, screenRows - 1, note);
  hand.savedAsNote = true;
  Beep(50);
}

bool StoreAnswers(const std::vector<Text>& values) {
  for (int i = 1; i <= Definition.itemCount; ++i) {
    bool ok = false;
    SetChainText(RecordBuffer[i], values[Slot(i)], ok);
    if (!ok) return false;
  }
  return true;
}

// The record was changed by another process since it was loaded: the clerk
// chooses item by item between this screen's value and the other's (the side
// that changed an item is offered), or keeps the other's record with ESC.
// saveAgain: what was chosen differs from the record as it stands. False when
// the heap ran out.
bool SettleClash(RecordInHand& hand, int32_t id, bool& saveAgain) {
  saveAgain = false;
  const std::vector<Text> theirs = ClashValues();
  std::vector<ItemChoice> choices;
  bool changedThere = false;
  for (int i = 1; i <= Definition.itemCount; ++i) {
    const Text own = GetChainText(RecordBuffer[i]);
    const bool ownKept = Slot(i) < hand.loaded.size() && own == hand.loaded[Slot(i)];
    changedThere = changedThere || Slot(i) >= hand.loaded.size() || theirs[Slot(i)] != hand.loaded[Slot(i)];
    if (own == theirs[Slot(i)]) continue;
    ItemChoice c;
    c.item = i;
    c.first = own;
    c.second = theirs[Slot(i)];
    c.takeSecond = ownKept;
    choices.push_back(c);
  }
  hand.loaded = theirs;
  if (choices.empty()) return true;   // the other saved what this screen holds
  // Only its line moved (saved elsewhere with the same answers): this screen's
  // answers go in without a question.
  if (!changedThere) {
    saveAgain = true;
    return true;
  }
  ItemChoiceScreen screen;
  screen.title = " 他の端末での変更 ";
  screen.heading = "ID = " + IntToText(id, 0) + " は他の端末で変更されました。残す値を項目ごとに選んでください。";
  screen.firstTag = "この端末";
  screen.secondTag = "他の端末";
  screen.guide = " ↑↓:項目  ←→:選択  RETURN:決定  ESC:他の端末の内容を残す";
  const bool confirmed = ChooseItemValues(screen, choices);
  ShowKeyGuide(9, 1);
  std::vector<Text> chosen = theirs;
  if (confirmed) {
    for (const ItemChoice& c : choices) {
      if (c.takeSecond) continue;
      chosen[Slot(c.item)] = c.first;
      saveAgain = true;
    }
  }
  return StoreAnswers(chosen);
}

}  // namespace

void KeepLoadedAnswers(RecordInHand& hand) {
  hand.loaded.assign(Slot(Definition.itemCount) + 1, Text());
  for (int i = 1; i <= Definition.itemCount; ++i) hand.loaded[Slot(i)] = GetChainText(RecordBuffer[i]);
}

bool SaveRecordInHand(int32_t& id, int32_t& length, RecordInHand& hand) {
  // Each pass saves or finds the record changed once more (a third process
  // may save between the clerk's choice and this save).
  for (;;) {
    SaveClash clash = kSaveAsLoaded;
    bool ok = false;
    const int32_t shownId = id;
    SaveEditedRecord(RecordBuffer, id, length, clash, ok);
    if (!ok) return false;
    if (clash != kSaveClashed) {
      if (clash != kSaveAsLoaded) TellSavedAs(hand, clash, id, shownId);
      KeepLoadedAnswers(hand);
      return true;
    }
    bool saveAgain = false;
    if (!SettleClash(hand, id, saveAgain)) {
      ReportError(kMsg13NoMemory, 'K', "");
      return false;
    }
    if (!saveAgain) return true;
  }
}

void EndSavedAsNote(RecordInHand& hand) {
  if (!hand.savedAsNote) return;
  ShowKeyGuide(9, 1);
  hand.savedAsNote = false;
}
