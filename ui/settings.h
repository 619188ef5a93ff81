// Installation settings, read once at start from the program's own NAME.INI or
// TAVSET.INI, and the switch of the Japanese input front end.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics_choice.h"
#include "ui/text_ops.h"

struct InstallSettingsRecord {
  int line0 = 25;                 // LINE0: the line mode at start
  Text fepName;                   // FEPNAME
  int32_t fepInt = 0;             // FEPINT: 0 = no front end control
  uint16_t fepMode[6][10] = {};   // FEPMODE0..5, a row ends at its first 0
  int printWidth = 96;            // PWIDTH
  Text printerCode[10];           // PCODE0..9
  Text childMarker = "CHILDMENU%";  // CHILD + programName
  Text settingsPath;              // the file that was read (DOS path), "" when none
  bool resultXlsx = false;        // RESULTXLSX=1: a tabulation's result file gets RESULT.XLSX beside it (ours)
  Text printerSink;               // PRINTER: where the printer byte stream goes (ours)
  Text fepCommand[6];             // FEPCMD0..5: commands that switch the modes (ours)
  Text fepDictionary;             // FEPDIC: the converter's dictionaries (ours)
  // What the tabulation results show beyond the counts (ours; all off by default,
  // and then every result is as it always was).
  bool percent = false;           // PERCENT=1: percentages
  Text crossPercent = "R";        // CROSSPCT: which of a cross table's R (row), C (column), T (total)
  bool chiSquare = false;         // CHISQ=1: Pearson's chi-square after each two-way table
  bool valueLabels = false;       // LABELS=1: "code label" where a code has a label
  int threads = 0;                // THREADS: threads of the whole-file jobs (ours); 0 = one per processor
  GraphicsChoice graphics = GraphicsChoice::kAuto;  // GRAPHICS: the graphics plane in pixels or in cells (ours)
};

// The letters of a CROSSPCT value that mean something, in the order R, C, T.
Text CrossPercentLetters(const Text& value);

extern InstallSettingsRecord InstallSettings;

// The threads a job over a whole file runs on: THREADS= when it is 1 or more,
// else one per processor of the machine. 1 is the job done record after record
// on the calling thread alone; every count gives the same results.
int WorkThreads();

// Resets to the defaults and reads the settings file; sets the ColourSlots and the
// drive mappings (DRIVEA= ... DRIVEZ=, ours) as it goes.
void ReadInstallSettings();
// The same from the text of a settings file (for tests and the reader above).
void ApplyInstallSettings(const std::string& fileText);
// The lines of a settings file as every reader of it sees them: each ends at CR LF,
// a lone LF or a lone CR; a last line without an end counts when it is not empty.
// A line holds at most 255 bytes, cut where no double-byte character is split.
std::vector<Text> SettingsLines(const std::string& fileText);
void ResetInstallSettings();

// The start-up check and the mode switch; the front end they drive is in
// input_front_end.h (FEPNAME=TAVRO: the converter built into tavro; FEPCMDn:
// commands run for mode n).
void CheckInputFrontEnd();
void SetInputMode(int mode);
// What raises the front end's "interrupt" for one code of a FEPMODE row (tests
// install one); null: the codes reach nothing.
void SetInputModeBackend(void (*raise)(int32_t interrupt, uint16_t code));
