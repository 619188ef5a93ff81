#include "core/record_store.h"

#include <algorithm>
#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/error_report.h"
#include "core/file_set_swap.h"
#include "core/read_turns.h"
#include "core/record_io.h"
#include "core/separator_rule.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

int32_t recordCount = 0;
int64_t freeSpaceCache = 0;

namespace {

Text DriveLetter(const Text& path) { return Text(1, DriveOf(path)); }

// The chain holds at most 255 asterisks; a negative length means none.
int CushionOf(int16_t length) { return std::clamp<int>(length, 0, 255); }

// The bytes of items 1..N, each followed by the separator.
std::string RecordItemBytes(const ChainArray& buffer, int n, uint8_t separator) {
  std::string items;
  for (int i = 1; i <= n; ++i) AppendItem(items, GetChainText(buffer[i]), separator);
  return items;
}

// Whether the line of `length` bytes at offset ends in its own CR LF. A line cut
// off by the end of the file does not, nor does one of a file whose lines end in
// LF alone: its "line" runs on over every record after it, and a rewrite in
// place would write over them all.
bool WholeLine(int64_t offset, int32_t length) {
  char cr = 0, lf = 0;
  return offset >= 0 && length >= 1 && ReadAnswerByte(offset + length - 1, cr) == 0 && cr == '\r' &&
         ReadAnswerByte(offset + length, lf) == 0 && lf == '\n';
}

// The record LoadRecord read last, as its line stood then. Another program (a
// second tavro on the same folder, a processing program, an editor) may change
// the files while the record is on the screen; a save of it checks first that
// its RecordId still leads to that line, or it would write the answers over
// whatever record stands there now.
struct LoadedLine {
  int32_t id = 0;        // 0: none
  int32_t offset = -1;   // where the line started; -1: the record was new, after the last one
  uint64_t print = 0;    // of the line's length and items as the store reads them
  uint64_t table = 0;    // which file NAME.PTR was (an insert or a delete puts another in its place)
};
LoadedLine gLoaded;
std::vector<Text> gClashValues;

// The line of record id as it stands: where it starts and a fingerprint of it.
bool LineNow(int32_t id, int32_t& offset, uint64_t& print) {
  static RecordView view;
  int32_t length = 0;
  int status = 0;
  if (ReadPointerEntry(id, offset) != 0) return false;
  ReadRecordView(id, view, length, status);
  if (status != 0) return false;
  uint64_t h = 1469598103934665603ull;   // FNV-1a
  auto mix = [&h](const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * 1099511628211ull;
  };
  mix(reinterpret_cast<const char*>(&length), sizeof length);
  for (int i = 1; i <= view.itemsRead; ++i) {
    mix(view.item[i].data(), view.item[i].size());
    mix("\0", 1);
  }
  print = h;
  return true;
}

void Remember(int32_t id, bool isNew) {
  gLoaded = LoadedLine{};
  gLoaded.id = id;
  if (isNew) return;
  if (!LineNow(id, gLoaded.offset, gLoaded.print)) gLoaded.id = 0;
  else gLoaded.table = PointerFileIdentity();
}

// The RecordId whose entry leads to the offset; 0 when none does.
int32_t EntryLeadingTo(int32_t offset, int32_t entries) {
  for (int32_t k = 1; k <= entries; ++k) {
    int32_t o = 0;
    if (ReadPointerEntry(k, o) != 0) return 0;
    if (o == offset) return k;
  }
  return 0;
}

// Where the record in hand stands now, with the store open and the appending
// lock held (no other process writes meanwhile). id follows the record: a new
// one takes the next free RecordId when others added records since; one whose
// RecordId moved (records inserted or deleted before it) takes its RecordId
// now; one deleted elsewhere becomes a new record. The same line moved
// elsewhere (by another program) is still the record in hand. kSaveClashed: the
// record was changed elsewhere (rewritten where it stands, or moved by a save
// that made it longer); id is where it is now.
SaveClash LocateLoadedRecord(int32_t& id, int32_t entries, int32_t& length) {
  if (gLoaded.id != id) return kSaveAsLoaded;   // not read through LoadRecord: nothing to compare
  SaveClash found = kSaveAsLoaded;
  if (gLoaded.offset < 0) {
    if (id == entries + 1) return kSaveAsLoaded;
    found = kSaveNewId;
  } else {
    int32_t offset = -1;
    if (id > entries || ReadPointerEntry(id, offset) != 0 || offset != gLoaded.offset) {
      // The same table: the RecordIds stand, and the record's line moved.
      const bool sameTable = id <= entries && gLoaded.table != 0 && PointerFileIdentity() == gLoaded.table;
      const int32_t at = sameTable ? id : EntryLeadingTo(gLoaded.offset, entries);
      if (at == 0) {
        found = kSaveGoneAsNew;
        length = 0;
      } else if (at != id) {
        id = gLoaded.id = at;
        found = kSaveMovedId;
      }
    }
    if (found != kSaveGoneAsNew) {
      int32_t now = 0;
      uint64_t print = 0;
      return LineNow(id, now, print) && print == gLoaded.print ? found : kSaveClashed;
    }
  }
  id = entries + 1;
  gLoaded = LoadedLine{};
  gLoaded.id = id;
  return found;
}

// The record as another process left it: its values for the clerk's choice,
// and the version the next save is measured against. False when it cannot be
// read.
bool TakeClashedRecord(int32_t id, int32_t& length) {
  static RecordView view;
  int status = 0;
  ReadRecordView(id, view, length, status);
  if (status != 0) return false;
  gClashValues.assign(static_cast<size_t>(Definition.itemCount) + 1, Text());
  for (int i = 1; i <= Definition.itemCount; ++i) gClashValues[static_cast<size_t>(i)].assign(view.item[i]);
  gLoaded.id = id;
  if (!LineNow(id, gLoaded.offset, gLoaded.print)) return false;
  gLoaded.table = PointerFileIdentity();
  return true;
}

}  // namespace

void OpenRecordStore(bool& success) {
  // The answer and pointer files of an interrupted swap are put right before
  // anything is read from them.
  FinishInterruptedSwap(FileSet.answerPath);
  success = OpenRecordFiles(FileSet.pointerPath, FileSet.answerPath) == 0;
}

// Every write of the store was synced as it was made and reported its own failure:
// the close has nothing left to lose.
void CloseRecordStore() {
  EndReadTurn();
  CloseRecordFiles();
}

void ForgetLoadedRecord() { gLoaded = LoadedLine{}; }

const std::vector<Text>& ClashValues() { return gClashValues; }

void CountRecords() {
  DosFile f;
  if (DosOpen(FileSet.pointerPath, kDosRead, f) != 0) {
    recordCount = 0;
    return;
  }
  int64_t size = DosFileSize(f);
  DosClose(f);
  recordCount = static_cast<int32_t>(std::clamp<int64_t>(size / 4, 0, INT32_MAX));
}

// Every read takes its turn among the processes that save records (read_turns.h).
void ReadRecord(ChainArray& buffer, int32_t id, int32_t& length, int& status) {
  BeforeRecordRead(FileSet.answerPath);
  ReadRecordLine(buffer, id, Definition.itemCount, Definition.separator, length, status);
  AfterRecordRead(false);
}

void ReadRecordView(int32_t id, RecordView& view, int32_t& length, int& status) {
  BeforeRecordRead(FileSet.answerPath);
  ReadRecordLineView(id, Definition.itemCount, Definition.separator, Definition.itemCount + 1, view, length, status);
  AfterRecordRead(true);
}

void ReadRecordView(int32_t id, RecordView& view, int wanted, int32_t& length, int& status) {
  BeforeRecordRead(FileSet.answerPath);
  ReadRecordLineView(id, Definition.itemCount, Definition.separator, wanted, view, length, status);
  AfterRecordRead(true);
}

void LoadRecord(ChainArray& buffer, int32_t& id, int32_t& length, bool& success) {
  success = true;
  int shape = CursorShape();
  SetCursorShape(0);
  SaveRect(30, 11, 52, 13);
  OpenWindow(30, 11, 52, 13, "", "", 1);
  PushPanel(30, 11, 52, 13);
  PutText(32, 12, "データ読み込み中");

  CountRecords();
  if (id < 1) id = 1;
  const int n = Definition.itemCount;
  gLoaded = LoadedLine{};
  if (id > recordCount) {
    id = recordCount + 1;
    gLoaded.id = id;
    length = 0;
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) SetChainText(buffer[i], "", ok);
    if (ok) SetChainText(buffer[n + 1], RepeatChar(CushionOf(Definition.cushionLength), '*'), ok);
    if (!ok) {
      ReportError(kMsg13NoMemory, 'K', "データを読み込めません。");
      success = false;
    }
  } else {
    bool opened;
    OpenRecordStore(opened);
    if (!opened) {
      ReportError(kMsg9DataNotOpened, 'K', "");
      success = false;
    } else {
      // The record and its fingerprint are read in one turn: one version of it.
      HoldReadTurn(FileSet.answerPath);
      int status;
      ReadRecord(buffer, id, length, status);
      // A record about to be edited must own a whole line: one without its CR LF
      // before the end of the file (a file saved with LF line ends, one cut
      // short) is not what it shows, as the clean-up finds too.
      int32_t offset = 0;
      if (status == 0 && (ReadPointerEntry(id, offset) != 0 || !WholeLine(offset, length))) status = 1;
      if (status == 0) Remember(id, false);
      if (status == 1) ReportError(kMsg14PointerFile, 'K', "");
      else if (status == 2) ReportError(kMsg13NoMemory, 'K', "データを読み込めません。");
      else if (status != 0) ReportError(kMsg11ReadError, 'K', std::to_string(status));
      if (status != 0) success = false;
    }
  }

  CloseRecordStore();
  PopPanel();
  RepaintPanels();
  RestoreRect();
  SetCursorShape(shape);
}

namespace {

void WriteRecordAt(ChainArray& buffer, int32_t& id, int32_t& length, bool& success, SaveClash* clash) {
  success = false;
  if (!RecordFilesOpen()) return;
  const int32_t entries = PointerEntries();
  const int32_t asked = id;
  const SaveClash found = LocateLoadedRecord(id, entries, length);
  if (clash) *clash = found;
  if (!clash && found != kSaveAsLoaded) {
    // A caller that writes where it was told only: nothing written.
    id = asked;
    ReportError(kMsg8JobFailed, 'K', " データファイルが他で変更されたため、保存しません。");
    return;
  }
  if (found == kSaveClashed) {
    // Never written over: the clerk chooses.
    if (!TakeClashedRecord(id, length)) ReportError(kMsg14PointerFile, 'K', "");
    else success = true;
    return;
  }
  // Entries are added one at a time: an id past the end would leave a gap of
  // entries pointing nowhere.
  if (id < 1 || id > entries + 1) return;
  if (freeSpaceCache == 0) freeSpaceCache = DriveFreeSpace(FileSet.answerPath);

  const int n = Definition.itemCount;
  const std::string items = RecordItemBytes(buffer, n, Definition.separator);
  int64_t total = static_cast<int64_t>(items.size());

  bool ok = true;
  int32_t inPlaceOffset = 0;
  // In place only over the record's own whole line, as it stands now: the files
  // may have changed since the record was read (another program, a second
  // tavro), and a line without its CR LF reaches into the records after it.
  if (total < length && ReadPointerEntry(id, inPlaceOffset) == 0 && WholeLine(inPlaceOffset, length)) {
    // In place: the cushion takes up what the items leave of the old line, so the
    // line keeps its exact length.
    int64_t pad = length - total - 1;
    SetChainText(buffer[n + 1], RepeatChar(static_cast<int>(std::min<int64_t>(pad, 255)), '*'), ok);
    if (!ok) {
      ReportError(kMsg13NoMemory, 'W', "");
      return;
    }
    std::string line = items;
    line.append(static_cast<size_t>(pad), '*');
    line += "\r\n";
    if (WriteAnswerBytes(inPlaceOffset, line) != 0) {
      ReportError(kMsg7WriteFailed, 'K', FileSet.answerPath);
      return;
    }
    if (gLoaded.id == id) Remember(id, false);
    success = true;
    return;
  }

  const int cushion = CushionOf(Definition.cushionLength);
  total += cushion + 2;
  if (total > freeSpaceCache) {
    ReportError(kMsg16NoRoomForData, 'K', DriveLetter(FileSet.answerPath));
    return;
  }
  SetChainText(buffer[n + 1], RepeatChar(cushion, '*'), ok);
  if (!ok) {
    ReportError(kMsg13NoMemory, 'W', "");
    return;
  }
  freeSpaceCache -= total;

  const bool existing = id <= entries;
  int32_t oldOffset = 0;
  if (existing) {
    if (int err = ReadPointerEntry(id, oldOffset)) {
      ReportError(kMsg11ReadError, 'K', std::to_string(err));
      return;
    }
  }
  const bool mark = existing && length > 4 && oldOffset >= 0 && oldOffset + 4 <= AnswerFileSize() &&
                    WholeLine(oldOffset, length);
  // The order keeps the record readable whatever moment a crash picks: the new
  // line is on the disk before the pointer leads to it, and the pointer leads to
  // it before the old line is marked as garbage. The journal, on the disk before
  // the line, tells the next job or opening which of those steps were done, so
  // that neither the new line (no pointer yet) nor the old one (not yet marked)
  // is left for a pointer rebuild to take for a record.
  const int64_t oldSize = AnswerFileSize();
  if (int err = JournalAppendJob(FileSet.answerPath, oldSize, mark ? oldOffset : -1)) {
    if (err == 101) ReportError(kMsg16NoRoomForData, 'K', DriveLetter(FileSet.answerPath));
    else ReportError(kMsg7WriteFailed, 'K', FileSet.answerPath);
    return;
  }
  auto putBack = [&](const Text& failed) {
    freeSpaceCache += total;
    bool back = PutBackRecordFiles(oldSize, entries, id, oldOffset) == 0;
    SettleAppendJob(FileSet.answerPath, back);
    if (back) ReportErrorNote(kMsg7WriteFailed, 'K', failed, kFilesUnchanged);
    else ReportError(kMsg7WriteFailed, 'K', failed);
  };
  std::string line = items;
  line.append(static_cast<size_t>(cushion), '*');
  line += "\r\n";
  int32_t newOffset;
  if (AppendAnswerLine(line, newOffset) != 0) {
    putBack(FileSet.answerPath);
    return;
  }
  if (WritePointerEntry(id, newOffset) != 0) {
    putBack(FileSet.pointerPath);
    return;
  }
  length = static_cast<int32_t>(line.size() - 1);  // the record now lives in its new line
  if (gLoaded.id == id) Remember(id, false);
  // The record is saved from here on. A mark that does not take leaves the
  // journal as it is: the next job or opening gives the old line up.
  bool marked = !mark || WriteAnswerBytes(oldOffset, kGarbageMark) == 0;
  SettleAppendJob(FileSet.answerPath, marked);
  success = true;
}

void SaveRecordAt(ChainArray& buffer, int32_t& id, int32_t& length, bool& success, SaveClash* clash) {
  // A data folder that turned read-only since the target was checked is told as
  // the write-protected disk it is, not as a file that cannot be opened.
  if (DriveStatus(FileSet.answerPath) == kDrive224WriteProtected) {
    ReportError(kMsg23WriteProtected, 'K', DriveLetter(FileSet.answerPath));
    success = false;
    return;
  }
  // A record that moves or is added appends to NAME.ANS: no other process may
  // append at the same time, and what a dead job left is put right first.
  if (BeginAppendJob(FileSet.answerPath) != 0) {
    ReportError(kMsg7WriteFailed, 'K', FileSet.answerPath);
    success = false;
    return;
  }
  OpenRecordStore(success);
  if (!success) {
    EndAppendJob(FileSet.answerPath);
    ReportError(kMsg9DataNotOpened, 'K', "");
    return;
  }
  WriteRecordAt(buffer, id, length, success, clash);
  CloseRecordStore();
  EndAppendJob(FileSet.answerPath);
}

}  // namespace

void WriteRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success) {
  WriteRecordAt(buffer, id, length, success, nullptr);
}

void SaveRecord(ChainArray& buffer, int32_t id, int32_t& length, bool& success) {
  SaveRecordAt(buffer, id, length, success, nullptr);
}

void SaveEditedRecord(ChainArray& buffer, int32_t& id, int32_t& length, SaveClash& clash, bool& success) {
  SaveRecordAt(buffer, id, length, success, &clash);
}

void ReportReadStatus(int status) {
  if (status == kReadNotLineStart) ReportError(kMsg14PointerFile, 'K', "");
  else if (status == kReadNoMemory) ReportError(kMsg13NoMemory, 'K', "データが読み込めません。");
  else ReportError(kMsg11ReadError, 'K', std::to_string(status));
}
