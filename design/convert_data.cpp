#include "design/convert_data.h"

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/pointer_entry.h"
#include "core/record_store.h"
#include "core/text_file.h"
#include "core/value_labels.h"
#include "design/change_design.h"
#include "design/data_conversion.h"
#include "design/design_labels.h"
#include "design/design_state.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/screen.h"

Text conversionFailureNote;

namespace {

constexpr int kLeft = 8, kTop = 10, kRight = 74, kBottom = 22;
constexpr int kTextColumn = 10;
constexpr int kQuestionRow = 13, kNoticeRow = 15, kEndRow = 17;

// A row of the window holds one message at a time.
void ShowLine(int row, const Text& text) {
  PutText(kLeft, row, Text(kRight - kLeft + 1, ' '));
  PutText(kTextColumn, row, text);
}

// The questions of the conversion decide whether the set's files are replaced and
// the old ones kept: keys typed ahead (during the conversion, or a paste) never
// answer them.
uint8_t Question(int row, const Text& text) {
  ShowLine(row, text);
  FlushKeys();
  return WaitKeyAt(kTextColumn + static_cast<int>(text.size()), row);
}

// The answer to a question, as the window keeps it after the question.
void Echo(int row, const Text& question, const Text& answer) {
  PutText(kTextColumn + static_cast<int>(question.size()), row, answer);
}

bool IsYes(uint8_t k) { return k == 'Y' || k == 'y'; }

int64_t SizeOrZero(const Text& path) {
  int64_t size = FileSizeOf(path);
  return size < 0 ? 0 : size;
}

// The working files hold the converted set, and their copies must fit beside the
// target while the old files are still there.
bool EnoughSpace(const Text& design) {
  const int64_t data = SizeOrZero(FileSet.answerPath) + SizeOrZero(FileSet.pointerPath) + SizeOrZero(design);
  const char workDrive = DriveOf(Environment.tempPath), setDrive = DriveOf(design);
  const int64_t work = data + 3 * ClusterSize(Environment.tempPath);
  const int64_t beside = data + 3 * ClusterSize(design);
  if (DriveFreeSpace(Environment.tempPath) < (workDrive == setDrive ? work + beside : work)) {
    ReportError(kMsg4DriveTooFull, 'K', Text(1, workDrive));
    return false;
  }
  if (workDrive != setDrive && DriveFreeSpace(design) < beside) {
    ReportError(kMsg4DriveTooFull, 'K', Text(1, setDrive));
    return false;
  }
  return true;
}

// Where the conversion writes: the new design on the work file itself, the new
// pointer and answer files on its sisters.
struct WorkingFiles {
  Text design, pointer, answer, labels;
};

WorkingFiles WorkingFilesOf(const Text& tempPath) {
  Text full = FullPath(tempPath);
  return {full, ReplaceExtension(full, ".$$2"), ReplaceExtension(full, ".$$3"), ReplaceExtension(full, ".$$4")};
}

// A work file that is a file of the set would be overwritten while it is read.
bool WorkFilesApart(const WorkingFiles& w, const Text& design) {
  const Text set[] = {FullPath(design), FullPath(FileSet.answerPath), FullPath(FileSet.pointerPath)};
  for (const Text& f : {w.design, w.pointer, w.answer, w.labels})
    for (const Text& s : set)
      if (f == s) return false;
  return true;
}

// The converted records, written while the old ones are read.
struct ConvertedWriter {
  DosFile pointer, answer;
  std::string pointerBytes;  // written in blocks
  int64_t offset = 0;        // where the next record starts in the new answer file
  int error = 0;

  bool Open(const WorkingFiles& w) {
    error = DosCreate(w.pointer, pointer);
    if (!error) error = DosCreate(w.answer, answer);
    return error == 0;
  }
  void Record(const std::string& line) {
    if (error) return;
    // NAME.PTR holds 32-bit offsets: an answer file beyond them cannot be indexed.
    if (offset > INT32_MAX) {
      error = 101;
      return;
    }
    AppendPointerEntry(pointerBytes, static_cast<int32_t>(offset));
    if (pointerBytes.size() >= 65536) WritePointers();
    if (!error) error = DosWrite(answer, line.data(), line.size());
    offset += static_cast<int64_t>(line.size());
  }
  void WritePointers() {
    if (!error && !pointerBytes.empty()) error = DosWrite(pointer, pointerBytes.data(), pointerBytes.size());
    pointerBytes.clear();
  }
  // Everything on the disk before the files replace anything.
  int Finish() {
    WritePointers();
    if (!error) error = DosFlush(pointer);
    if (!error) error = DosFlush(answer);
    int a = DosClose(pointer), b = DosClose(answer);
    if (!error) error = a ? a : b;
    return error;
  }
};

void ShowProgress(int32_t id) {
  PutText(kTextColumn + 8, kQuestionRow, IntToText(id, 8) + " / " + IntToText(recordCount, 0));
  RefreshScreen();
}

}  // namespace

void ConvertData(bool& leave) {
  leave = true;
  conversionFailureNote.clear();
  ForgetChains(RecordBuffer);
  const Text design = FullPath(Environment.targetPath);
  const int newCount = Definition.itemCount;
  const uint8_t newSeparator = Definition.separator;
  // The old records are read with the layout they were written in; the menu
  // goes on with the new one whatever happens here.
  auto oldLayout = [&] {
    Definition.itemCount = oldItemCount;
    Definition.separator = oldSeparator;
  };
  auto newLayout = [&] {
    Definition.itemCount = static_cast<int16_t>(newCount);
    Definition.separator = newSeparator;
  };
  OpenDesignWindow(kLeft, kTop, kRight, kBottom, "");
  auto finish = [&](bool leaving) {
    newLayout();
    FreeChains(RecordBuffer);
    ForgetChains(RecordBuffer);
    CloseDesignWindow();
    leave = leaving;
  };

  const Text question = Environment.targetPath + "(.PTR/.ANS) を更新します。 Ok ? (y/n) ";
  PutText(kTextColumn, 11, question);
  FlushKeys();
  if (!IsYes(WaitKeyAt(kTextColumn + static_cast<int>(question.size()), 11))) return finish(true);
  Echo(11, question, "Y");

  ShowLine(kQuestionRow, "設定チェック中");
  const WorkingFiles work = WorkingFilesOf(Environment.tempPath);
  if (!WorkFilesApart(work, design)) {
    conversionFailureNote = " 一時ファイルが対象のファイルと同じです。";
    return finish(false);
  }
  if (!EnoughSpace(design)) return finish(true);
  if (SourcesRepeat(SourceItemMap, newCount) &&
      !IsYes(Question(kQuestionRow, "対応データ項目の指定に重複があります。作業しますか ? (y/n) ")))
    return finish(true);

  ShowLine(kQuestionRow, "作業中");
  RefreshScreen();
  const Text target = Environment.targetPath;
  Environment.targetPath = work.design;
  bool written = false;
  SaveDesign(written);
  Environment.targetPath = target;
  if (!written) return finish(false);

  oldLayout();
  ConvertedWriter out;
  if (!out.Open(work)) {
    out.Finish();
    return finish(false);
  }
  // Lines a dead job appended without a pointer are taken out, not converted.
  SettleDeadAppendJob(FileSet.answerPath);
  CountRecords();
  bool opened = false;
  OpenRecordStore(opened);
  bool warned = false;
  for (int32_t id = 1; opened && id <= recordCount && !out.error; ++id) {
    int32_t length = 0;
    int status = 0;
    ReadRecord(RecordBuffer, id, length, status);
    if (status != 0) {
      CloseRecordStore();
      out.Finish();
      ReportReadStatus(status);
      return finish(true);
    }
    bool replaced = false;
    out.Record(ConvertedRecordLine(RecordBuffer, oldItemCount, SourceItemMap, newCount,
                                   static_cast<char>(newSeparator), Definition.cushionLength, replaced));
    if (replaced) {
      PutText(kTextColumn, kNoticeRow, "データ中に分離記号が含まれていたので、スペースに変換しました。");
      // The notice stands from now on; a wait for each value that had the
      // separator would hold a large file up for minutes.
      if (!warned) WaitSeconds(1);
      warned = true;
    }
    if (id % 256 == 0) ShowProgress(id);
  }
  CloseRecordStore();
  newLayout();
  if (out.Finish() != 0 || !opened) return finish(false);
  ShowProgress(recordCount);

  const Text keepQuestion = "変更終了しました。元のファイルを残しますか ? (y/n) ";
  uint8_t k = Question(kQuestionRow, keepQuestion);
  if (k == 27) return finish(false);
  const bool keep = IsYes(k);
  Echo(kQuestionRow, keepQuestion, keep ? "Y" : "N");
  ShowLine(kNoticeRow, "ファイル転送中。");
  if (!keep) PutText(26, kNoticeRow, "元ファイル残しません");
  RefreshScreen();

  ConvertedFileSet set;
  set.design = design;
  set.pointer = FileSet.pointerPath;
  set.answer = FileSet.answerPath;
  set.newDesign = work.design;
  set.newPointer = work.pointer;
  set.newAnswer = work.answer;
  set.keepOld = keep;
  // The labels go with their items: NAME.LBL written anew beside the rest (none
  // when no item has labels now), unless it could not be read at the start.
  if (!designLabelsKept) {
    set.labels = LabelsPathOf(design);
    for (int i = newCount + 1; i <= kLabelItems; ++i) designLabels.item[static_cast<size_t>(i)].clear();
    if (!designLabels.Empty()) {
      if (WriteFileSafely(work.labels, FormatValueLabels(designLabels)) != 0) return finish(false);
      set.newLabels = work.labels;
    }
  }
  int dosError = 0;
  switch (InstallConvertedSet(set, dosError)) {
    case kInstalled: break;
    case kNothingReplaced:
      conversionFailureNote = " 元のファイルはそのままです。";
      return finish(false);
    case kOldSetRestored:
      conversionFailureNote = " 元のファイルに戻しました。";
      return finish(false);
    case kLeftToNextOpening:
      // The set on the disk is what the journal will make of it when it is next
      // opened; the menu must not convert it again on the strength of the old
      // layout, so the design change ends here.
      ReportError(kMsg8JobFailed, 'K', " ファイルの入れ替えは次に開く時に完了します。");
      return finish(true);
  }
  PutText(kTextColumn, kEndRow, "終了しました。");
  WaitSeconds(1);
  finish(true);
}
