#include "ui/input_front_end.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/program_run.h"
#include "platform/quiet_command.h"
#include "platform/sjis.h"
#include "platform/text_screen.h"
#include "ui/input_field.h"
#include "ui/kana_forms.h"
#include "ui/kana_keyboard.h"
#include "ui/kanji_dictionary.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/romaji_table.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

// How long the program waits for a switch command before it goes on without it.
constexpr int kCommandWaitMs = 2000;
// Cells of the bottom row the mode tag may cover (label and candidate count).
constexpr int kTagWidth = 24;
// The candidate list: from the third SPACE on, the candidates after the first two
// stand in a window by the field, this many at a time, chosen by their digit.
constexpr size_t kFirstListed = 2;
constexpr size_t kListRows = 7;
constexpr int kListWidestCandidate = 40;

struct FrontEndState {
  int mode = 0;          // 1, 2, 3; 0 off
  bool converts = false;  // modes 1 and 2 with a dictionary: runs are composed and converted
  bool dictionarySetUp = false;

  // The field that has the front end.
  bool fieldOpen = false;
  int x = 0, y = 0, maxLen = 0;
  uint16_t fieldAttrs[kScreenCols] = {};
  int tagRow = 0;
  uint16_t tagChars[kTagWidth] = {}, tagAttrs[kTagWidth] = {};

  // What is being typed and not yet in the field.
  Text run;      // decided kana (hiragana), waiting for conversion or commit
  Text romaji;   // letters not decided yet
  Text letters;  // the keys of the run as typed: Latin letters are its last candidate
  bool lettersKept = true;  // false once BS took back a kana (its letters are unknown)
  bool sawLower = false;          // the run has a lower-case letter (so a capital marks okurigana)
  size_t okuriAt = Text::npos;    // where the typist marked the okurigana to begin (byte of run)
  bool converting = false;
  std::vector<Text> candidates;
  size_t chosen = 0;
  bool listed = false;   // the list is shown; chosen is the first of its page

  // The list's window while it is on the screen.
  bool listOpen = false;
  int listX1 = 0, listY1 = 0, listX2 = 0, listY2 = 0;
};

FrontEndState fe;

bool BuiltIn() { return InstallSettings.fepName == kBuiltInFrontEnd; }

// The dictionaries of FEPDIC (a host path begins with "/"; anything else is a DOS
// path), else the system's.
void SetUpDictionary() {
  if (fe.dictionarySetUp) return;
  fe.dictionarySetUp = true;
  std::vector<std::string> files;
  Text list = InstallSettings.fepDictionary + ",";
  for (size_t comma; (comma = list.find(',')) != Text::npos; list.erase(0, comma + 1)) {
    Text name = Trim(list.substr(0, comma), false);
    if (name.empty()) continue;
    std::string host;
    if (name[0] == '/')
      host = sjis::ToUtf8(name);
    else if (!DosToHost(name, host))
      continue;
    files.push_back(host);
  }
  if (InstallSettings.fepDictionary.empty()) files = DefaultDictionaryFiles();
  UseDictionaryFiles(files);
}

// The form committed kana take in the current mode.
Text Form(const Text& kana) { return fe.mode == 3 ? ToHalfWidthKana(kana) : kana; }

bool Composing() { return fe.converts && (!fe.run.empty() || !fe.romaji.empty()); }

void ClearComposition() {
  fe.run.clear();
  fe.romaji.clear();
  fe.letters.clear();
  fe.lettersKept = true;
  fe.sawLower = false;
  fe.okuriAt = Text::npos;
  fe.converting = false;
  fe.candidates.clear();
  fe.chosen = 0;
  fe.listed = false;
}

// Everything open goes into the field: the chosen candidate, or the run with the
// letters not decided yet.
void CommitAll(Text& commit) {
  if (fe.converting && fe.chosen < fe.candidates.size())
    commit += fe.candidates[fe.chosen];
  else
    commit += Form(fe.run + RomajiFlush(fe.romaji));
  ClearComposition();
}

void StartConversion() {
  fe.run += RomajiFlush(fe.romaji);
  std::vector<Text> list = ConversionCandidates(fe.run, fe.okuriAt);
  // Words the dictionary does not know (names, loanwords) can still be taken in
  // katakana or left as they were typed, in kana or in the letters of the keys.
  std::vector<Text> own = {ToKatakana(fe.run), fe.run};
  if (fe.lettersKept && !fe.letters.empty()) own.push_back(fe.letters);
  for (const Text& c : own)
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  fe.candidates = list;
  fe.chosen = 0;
  fe.converting = true;
}

void StepCandidate(int step) {
  size_t n = fe.candidates.size();
  if (n == 0) return;
  fe.chosen = step > 0 ? (fe.chosen + 1) % n : (fe.chosen + n - 1) % n;
}

// SPACE while a candidate is shown: the second candidate, then the list from the
// third on, then its next page (after the last page its first again).
void NextCandidates() {
  const size_t n = fe.candidates.size();
  if (fe.listed) {
    fe.chosen += kListRows;
    if (fe.chosen >= n) fe.chosen = kFirstListed;
  } else if (fe.chosen == 0 || n <= kFirstListed) {
    StepCandidate(1);
  } else {
    fe.listed = true;
    fe.chosen = kFirstListed;
  }
}

// ↑ and ↓ in the list turn its pages; above the first page the list closes on
// the second candidate.
void TurnListPage(int step) {
  if (step > 0) {
    NextCandidates();
  } else if (fe.chosen >= kFirstListed + kListRows) {
    fe.chosen -= kListRows;
  } else {
    fe.listed = false;
    fe.chosen = kFirstListed - 1;
  }
}

// Something decided by the romaji table or the kana keyboard.
void Decided(const Text& kana, Text& commit) {
  if (fe.converts)
    fe.run += kana;
  else
    commit += Form(kana);
}

// One typed character (1 or 2 bytes).
void TypeCharacter(const Text& c, Text& commit) {
  bool single = c.size() == 1;
  if (single && c[0] == ' ' && fe.converting) {
    NextCandidates();
    return;
  }
  // A digit of the list takes its candidate into the field.
  if (single && fe.listed && c[0] >= '1' && c[0] < static_cast<char>('1' + kListRows)) {
    size_t pick = fe.chosen + static_cast<size_t>(c[0] - '1');
    if (pick < fe.candidates.size()) {
      fe.chosen = pick;
      CommitAll(commit);
    }
    return;
  }
  if (fe.converting) CommitAll(commit);  // typing on takes the candidate shown
  if (single && c[0] == ' ' && Composing()) {
    StartConversion();
    return;
  }
  if (single && (fe.mode == 1 || fe.mode == 3) && IsRomajiKey(c[0])) {
    char k = c[0];
    Text kana = RomajiFeed(fe.romaji, k);
    // As in SKK, a capital after lower-case letters says that the okurigana begin
    // with it ("kaKu": 書く before the nouns read かく). All capitals (caps lock)
    // mark nothing.
    if (fe.converts) fe.letters += k;
    if (fe.converts && k >= 'a' && k <= 'z') fe.sawLower = true;
    if (fe.converts && k >= 'A' && k <= 'Z' && fe.sawLower && fe.okuriAt == Text::npos) {
      size_t decidedEnd = fe.run.size() + kana.size();
      fe.okuriAt = !fe.romaji.empty() ? decidedEnd : decidedEnd - std::min<size_t>(kana.size(), 2);
    }
    Decided(kana, commit);
    return;
  }
  if (single && fe.mode == 2) {
    Text kana = KanaOfKey(c[0]);
    if (!kana.empty()) {
      if (IsSoundMarkKey(c[0])) {
        AddSoundMark(fe.run, kana);
      } else {
        // Without conversion the run holds only the last kana, which a sound mark
        // may still change.
        if (!fe.converts) CommitAll(commit);
        fe.run += kana;
      }
      return;
    }
  }
  CommitAll(commit);
  commit += c;
}

bool FieldOpen(int x, int y, int maxLen) {
  if (fe.mode == 0 || fe.fieldOpen) return false;
  fe.fieldOpen = true;
  fe.x = x;
  fe.y = y;
  fe.maxLen = maxLen;
  for (int i = 0; i < maxLen && x + i <= kScreenCols; ++i) fe.fieldAttrs[i] = gScreen.attrs[CellIndex(x + i, y)];
  fe.tagRow = screenRows;
  for (int i = 0; i < kTagWidth; ++i) {
    fe.tagChars[i] = gScreen.chars[CellIndex(1 + i, fe.tagRow)];
    fe.tagAttrs[i] = gScreen.attrs[CellIndex(1 + i, fe.tagRow)];
  }
  ClearComposition();
  return true;
}

void RestoreFieldAttrs() {
  for (int i = 0; i < fe.maxLen && fe.x + i <= kScreenCols; ++i)
    gScreen.attrs[CellIndex(fe.x + i, fe.y)] = fe.fieldAttrs[i];
}

void RestoreTag() {
  for (int i = 0; i < kTagWidth; ++i) {
    gScreen.chars[CellIndex(1 + i, fe.tagRow)] = fe.tagChars[i];
    gScreen.attrs[CellIndex(1 + i, fe.tagRow)] = fe.tagAttrs[i];
  }
}

// The mode tag at the left of the bottom row: the mode's label of the input-kind
// guide in reverse video, as the guide shows its labels, and what goes with it.
void DrawTag() {
  static const char* const kLabels[] = {"", "ﾛｰﾏ漢字", "かな漢字", "ﾛｰﾏ>ｶﾅ"};
  RestoreTag();
  Text label = kLabels[fe.mode];
  Text extra;
  if (fe.converting && fe.listed)
    extra = " " + IntToText(static_cast<int64_t>(fe.chosen + 1), 0) + "-" +
            IntToText(static_cast<int64_t>(std::min(fe.chosen + kListRows, fe.candidates.size())), 0) + "/" +
            IntToText(static_cast<int64_t>(fe.candidates.size()), 0);
  else if (fe.converting)
    extra = " " + IntToText(static_cast<int64_t>(fe.chosen + 1), 0) + "/" +
            IntToText(static_cast<int64_t>(fe.candidates.size()), 0);
  else if ((fe.mode == 1 || fe.mode == 2) && !fe.converts)
    extra = " 辞書なし";
  Text tag = CutText(label + extra, kTagWidth - 1);
  PutText(1, fe.tagRow, tag);
  for (size_t i = 0; i < tag.size(); ++i)
    gScreen.attrs[CellIndex(1 + static_cast<int>(i), fe.tagRow)] =
        i < label.size() ? static_cast<uint16_t>((colourSlot[0] ^ kAttrReverse) | kAttrShown)
                         : static_cast<uint16_t>(colourSlot[0] | kAttrShown);
  // What the tag cut into (the status line's dashes, a word of it) is blanked to
  // its end, so that no fragment stands against the tag.
  for (int col = 1 + static_cast<int>(tag.size()); col <= kTagWidth; ++col) {
    uint16_t& cell = gScreen.chars[CellIndex(col, fe.tagRow)];
    if (DecodeCell(cell).kind == CellGlyph::kBlank || cell == SingleCell(' ')) break;
    cell = SingleCell(' ');
  }
}

void CloseList() {
  if (!fe.listOpen) return;
  PopPanel();
  RepaintPanels();
  RestoreRect();
  fe.listOpen = false;
}

// The window of the list: under the field when it fits above the bottom row, else
// over it; from the column where the run stands, kept on the screen. Below, its
// top line (the row above a window) is the row under the field; one row higher
// it would underline the field.
bool OpenList(int runColumn) {
  const size_t listed = fe.candidates.size() - kFirstListed;
  const int rows = static_cast<int>(std::min(kListRows, listed));
  size_t widest = 1;
  for (size_t i = kFirstListed; i < fe.candidates.size(); ++i) widest = std::max(widest, fe.candidates[i].size());
  const int width = 2 + static_cast<int>(std::min<size_t>(widest, kListWidestCandidate));
  int x1 = std::clamp(runColumn, 3, kScreenCols - width);
  int y1 = fe.y + 2;
  if (y1 + rows - 1 > screenRows - 1 && fe.y - rows - 1 >= 1) y1 = fe.y - rows;
  if (!SaveRect(x1, y1, x1 + width - 1, y1 + rows - 1)) return false;
  fe.listX1 = x1;
  fe.listY1 = y1;
  fe.listX2 = x1 + width - 1;
  fe.listY2 = y1 + rows - 1;
  OpenWindow(fe.listX1, fe.listY1, fe.listX2, fe.listY2, "", "", 1);
  PushPanel(fe.listX1, fe.listY1, fe.listX2, fe.listY2);
  fe.listOpen = true;
  return true;
}

// The candidates of the list's page, each after its digit.
void DrawList() {
  const int width = fe.listX2 - fe.listX1 + 1;
  for (int row = 0; row <= fe.listY2 - fe.listY1; ++row) {
    const size_t i = fe.chosen + static_cast<size_t>(row);
    Text line = i < fe.candidates.size() ? IntToText(row + 1, 0) + " " + fe.candidates[i] : Text();
    line = CutText(line, static_cast<size_t>(width));
    line.resize(static_cast<size_t>(width), ' ');
    PutText(fe.listX1, fe.listY1 + row, line);
  }
}

void ShowList(int runColumn) {
  if (!fe.converting || !fe.listed) {
    CloseList();
    return;
  }
  // Without room on the save stack the list cannot be put away again: the
  // candidates then go on one per SPACE in the field.
  if (!fe.listOpen && !OpenList(runColumn)) {
    fe.listed = false;
    return;
  }
  DrawList();
}

int FieldDraw(int x, int y, int maxLen, const Text& text, int cursorPos) {
  RestoreFieldAttrs();
  ShowList(x + cursorPos - 1);
  DrawTag();
  Text pending = fe.converting && fe.chosen < fe.candidates.size() ? fe.candidates[fe.chosen]
                                                                   : Form(fe.run) + fe.romaji;
  if (pending.empty()) return x + cursorPos - 1;
  // The run stands at the cursor as if inserted there: underlined while it is
  // being typed, reversed as well while a candidate is shown.
  Text before = text.substr(0, std::min(text.size(), static_cast<size_t>(cursorPos - 1)));
  before.resize(static_cast<size_t>(cursorPos - 1), ' ');
  Text after = static_cast<size_t>(cursorPos - 1) < text.size() ? text.substr(cursorPos - 1) : Text();
  Text shown = CutText(before + pending + after, static_cast<size_t>(maxLen));
  shown.resize(static_cast<size_t>(maxLen), ' ');
  PutText(x, y, shown);
  int end = std::min(cursorPos - 1 + static_cast<int>(pending.size()), maxLen);
  // On a row that is underlined already (the window's last row) the run is reversed.
  for (int i = cursorPos - 1; i < end && x + i <= kScreenCols; ++i) {
    uint16_t& a = gScreen.attrs[CellIndex(x + i, y)];
    a |= (fe.converting || (a & kAttrUnderline)) ? kAttrUnderline | kAttrReverse : kAttrUnderline;
  }
  return std::min(x + end, x + maxLen - 1);
}

bool FieldKey(int code, uint8_t ch, const Text& typed, Text& commit) {
  if (ch >= 32) {
    for (size_t i = 0; i < typed.size();) {
      size_t n = sjis::IsLead(static_cast<uint8_t>(typed[i])) && i + 1 < typed.size() ? 2 : 1;
      TypeCharacter(typed.substr(i, n), commit);
      i += n;
    }
    return true;
  }
  switch (code) {
    case 13:  // RETURN commits what is being composed; without a run it ends the field
      if (Composing() || fe.converting) {
        CommitAll(commit);
        return true;
      }
      break;
    case 27:  // ESC: from a candidate back to the reading; else the run is dropped
      if (fe.converting) {
        fe.converting = false;
        fe.listed = false;
        return true;
      }
      if (Composing()) {
        ClearComposition();
        return true;
      }
      break;
    case 8:  // BS: from a candidate back to the reading; else takes back what was typed last
      if (fe.converting) {
        fe.converting = false;
        fe.listed = false;
        return true;
      }
      if (!fe.romaji.empty()) {
        fe.romaji.pop_back();
        if (!fe.letters.empty()) fe.letters.pop_back();
        return true;
      }
      if (!fe.run.empty()) {
        fe.lettersKept = false;
        int len = static_cast<int>(fe.run.size());
        fe.run.resize(static_cast<size_t>(ByteClass(fe.run, len) == 2 ? len - 2 : len - 1));
        if (fe.okuriAt != Text::npos && fe.okuriAt >= fe.run.size()) fe.okuriAt = Text::npos;
        return true;
      }
      return false;
    case kKeyUp:
    case kKeyDown:
      if (fe.converting && fe.listed) {
        TurnListPage(code == kKeyUp ? -1 : 1);
        return true;
      }
      if (fe.converting) {
        StepCandidate(code == kKeyUp ? -1 : 1);
        return true;
      }
      break;
    default: break;
  }
  // Any other key takes what is open into the field first, then acts as usual.
  CommitAll(commit);
  return false;
}

void FieldClose() {
  CloseList();
  RestoreFieldAttrs();
  RestoreTag();
  ClearComposition();
  fe.fieldOpen = false;
}

const InputFieldHook kHook = {FieldOpen, FieldKey, FieldDraw, FieldClose};

}  // namespace

bool InputFrontEndPresent(Text& notice) {
  notice.clear();
  if (BuiltIn()) {
    SetUpDictionary();
    if (!DictionaryFilesPresent())
      notice = "日本語入力 TAVRO : 漢字変換の辞書 (SKK-JISYO) が見つかりません。\r\n"
               "ﾛｰﾏ漢字・かな漢字の項目はひらがなで入力されます。";
    return true;
  }
  for (const Text& command : InstallSettings.fepCommand)
    if (!command.empty() && CommandProgramFound(sjis::ToUtf8(command))) return true;
  return false;
}

void SwitchInputFrontEnd(int mode) {
  if (mode < 0 || mode > 5) return;
  const Text& command = InstallSettings.fepCommand[mode];
  if (!command.empty()) RunQuietCommand(sjis::ToUtf8(command), kCommandWaitMs);
  if (!BuiltIn()) return;
  int on = mode >= 1 && mode <= 3 ? mode : 0;
  fe.converts = false;
  if (on == 1 || on == 2) {
    SetUpDictionary();
    fe.converts = LoadDictionary();
  }
  fe.mode = on;
  SetInputFieldHook(on ? &kHook : nullptr);
}

int InputFrontEndMode() { return fe.mode; }

bool InputFrontEndConverts() { return fe.converts; }

void ResetInputFrontEnd() {
  if (fe.fieldOpen) FieldClose();
  fe = FrontEndState{};
  SetInputFieldHook(nullptr);
}
