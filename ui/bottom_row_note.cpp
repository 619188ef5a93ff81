/*
 * Lays a note over the bottom row and keeps one copy of the characters and attributes under it, so
 * that clearing can put them back.
 */
#include "ui/bottom_row_note.h"

#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

// The input front end's mode tag takes the first 24 cells of the row.
constexpr int kNoteColumn = 26;

struct SavedRow {
  bool shown = false;
  int row = 0;
  uint16_t chars[kScreenCols] = {}, attrs[kScreenCols] = {};
};
SavedRow gSaved;

}  // namespace

void ShowBottomRowNote(const Text& note) {
  // Restoring first keeps an older note from being saved as the row's own contents.
  ClearBottomRowNote();
  // The row number is kept with the copy, so a later change of screenRows does not misplace the
  // restore.
  gSaved.row = screenRows;
  for (int i = 0; i < kScreenCols; ++i) {
    gSaved.chars[i] = gScreen.chars[CellIndex(1 + i, gSaved.row)];
    gSaved.attrs[i] = gScreen.attrs[CellIndex(1 + i, gSaved.row)];
  }
  gSaved.shown = true;
  FillChar(1, gSaved.row, 80, gSaved.row, 32);
  FillAttr(1, gSaved.row, 80, gSaved.row, colourSlot[0]);
  const Text shown = CutText(note, kScreenCols - kNoteColumn + 1);
  if (!shown.empty())
    FillAttr(kNoteColumn, gSaved.row, kNoteColumn + static_cast<int>(shown.size()) - 1, gSaved.row, colourSlot[5]);
  PutText(kNoteColumn, gSaved.row, shown);
}

void ClearBottomRowNote() {
  if (!gSaved.shown) return;
  for (int i = 0; i < kScreenCols; ++i) {
    gScreen.chars[CellIndex(1 + i, gSaved.row)] = gSaved.chars[i];
    gScreen.attrs[CellIndex(1 + i, gSaved.row)] = gSaved.attrs[i];
  }
  gSaved.shown = false;
}
