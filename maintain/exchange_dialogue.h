// The screen pieces the maintenance and option jobs share: their windows, path
// and number fields, one-key questions and the record number in the working pop-up.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// The job window: columns 3 to 76, rows top to screenRows - 3, no title; the
// export and import jobs open it at row 6, the repair options at row 8.
constexpr int kExchangeWindowTop = 6, kRepairWindowTop = 8;
void OpenJobWindow(int top);
void CloseJobWindow();
// Blanks the inside of one row of the window.
void BlankJobRow(int y);

// The one-line window that backup, restore and clean-up talk through: columns 6
// to 76, rows 15 to 17. Clearing it lets every prompt stand in it alone.
void OpenPromptWindow();
void ClearPromptWindow();
void ClosePromptWindow();

// A path field that gives back the whole proposal when the user leaves a path
// longer than the field untouched. escaped: the field ended with ESC.
Text PathField(int x, int y, const Text& initial, int width, bool& escaped);
// A field for a RecordId: the decimal value of what was typed (0 for anything
// that is no decimal number). escaped: ESC.
int32_t RecordIdField(int x, int y, int32_t initial, bool& escaped);
// The range fields of row 11: the label at column 5 with the first field at 39,
// "終了ＩＤ = " at 49 with the last field at 60. False on ESC in either.
bool AskRecordRange(const Text& label, int32_t& first, int32_t& last);
// Writes the question and waits for one key with the cursor after it.
uint8_t AskOneKey(int x, int y, const Text& question);
inline bool IsYes(uint8_t key) { return key == 'Y' || key == 'y'; }
// The same for a question whose answer deletes, replaces or empties files: keys
// typed ahead are dropped first, so that a burst of keys (a paste) never answers
// it. True on "Y" or "y".
bool ConfirmOneKey(int x, int y, const Text& question);

// The RecordId in hand, shown in the working pop-up.
void ShowWorkingId(int32_t id);
