#include "maintain/split_files.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/append_journal.h"
#include "core/definition.h"
#include "core/file_set_swap.h"
#include "core/pointer_entry.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/program_paths.h"
#include "ui/settings.h"

namespace {

constexpr size_t kWindowBytes = 256 * 1024;

// A window over the disk's answer file. Its lines come in the disk's RecordId
// order, mostly along the file, so one window read ahead serves most of them.
struct AnswerWindow {
  DosFile file;
  std::vector<char> bytes;
  int64_t start = 0;
  size_t len = 0;

  // p and avail: the bytes from pos on that the window holds (avail 0 at the end).
  int At(int64_t pos, const char*& p, size_t& avail) {
    if (pos < start || pos >= start + static_cast<int64_t>(len)) {
      bytes.resize(kWindowBytes);
      start = pos;
      len = 0;
      int err = DosSeek(file, pos);
      if (!err) err = DosRead(file, bytes.data(), bytes.size(), &len);
      if (err) {
        len = 0;
        return err;
      }
    }
    size_t rel = static_cast<size_t>(pos - start);
    p = bytes.data() + rel;
    avail = len - rel;
    return 0;
  }
};

// What a record's line needs after its bytes: nothing, an LF (it ends in a CR at
// the end of the file), or CR LF.
enum LineTail : uint8_t { kEnded, kNeedsLf, kNeedsCrLf };
const char* TailBytes(LineTail t) { return t == kNeedsLf ? "\n" : t == kNeedsCrLf ? "\r\n" : ""; }

struct SourceLine {
  int64_t offset = 0;
  int64_t length = 0;  // bytes of the disk's file, up to and including its CR LF
  LineTail tail = kEnded;
};

int ReadPointers(const Text& path, std::vector<int64_t>& offsets) {
  std::string bytes;
  if (int err = ReadWholeFile(path, bytes)) return err;
  for (size_t i = 0; i + kPointerEntryBytes <= bytes.size(); i += kPointerEntryBytes)
    offsets.push_back(DecodePointerEntry(bytes.data() + i));
  return 0;
}

// The line at offset measured up to the CR LF that ends it.
int MeasureLine(AnswerWindow& w, SourceLine& line) {
  line.length = 0;
  bool cr = false;
  for (int64_t pos = line.offset;;) {
    const char* p;
    size_t avail;
    if (int err = w.At(pos, p, avail)) return err;
    if (avail == 0) {
      line.tail = cr ? kNeedsLf : kNeedsCrLf;
      return 0;
    }
    for (size_t i = 0; i < avail; ++i) {
      ++line.length;
      if (cr && p[i] == '\n') {
        line.tail = kEnded;
        return 0;
      }
      cr = p[i] == '\r';
    }
    pos += static_cast<int64_t>(avail);
  }
}

// A pointer that does not lead to the start of a line would copy half a record.
bool AtLineStart(AnswerWindow& w, int64_t offset, int64_t size, int& err) {
  err = 0;
  if (offset < 0 || offset > size) return false;
  if (offset == 0) return true;
  const char* p;
  size_t avail;
  if ((err = w.At(offset - 1, p, avail)) != 0 || avail == 0) return false;
  return p[0] == '\n';
}

int OpenOrCreate(const Text& path, DosFile& f) {
  int err = DosOpen(path, kDosReadWrite, f);
  return err == 2 ? DosCreate(path, f) : err;
}

// The bytes of the disk's line that the target gets: the line itself, whole, or
// with the disk's separator changed for the target's.
struct LineCopy {
  uint8_t from = 0, to = 0;
  bool Converts() const { return from != to; }
};

// Hands the bytes [offset, offset + length) of the disk's file to take, piece by
// piece as the window holds them. 0 or the DOS error; readFault tells a read of
// the disk from an error of take.
template <typename Take>
int ForEachPiece(AnswerWindow& w, int64_t offset, int64_t length, bool& readFault, Take take) {
  for (int64_t pos = offset, left = length; left > 0;) {
    const char* p;
    size_t avail;
    int err = w.At(pos, p, avail);
    if (!err && avail == 0) err = 100;  // the file was cut since it was measured
    if (err) {
      readFault = true;
      return err;
    }
    size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(avail)));
    if (int err = take(p, n)) return err;
    pos += static_cast<int64_t>(n);
    left -= static_cast<int64_t>(n);
  }
  return 0;
}

// The line's own bytes, without its CR LF.
int LineContent(AnswerWindow& w, const SourceLine& line, std::string& content, bool& readFault) {
  content.clear();
  const int64_t length = line.length - (line.tail == kEnded ? 2 : line.tail == kNeedsLf ? 1 : 0);
  return ForEachPiece(w, line.offset, length, readFault, [&content](const char* p, size_t n) {
    content.append(p, n);
    return 0;
  });
}

// 0 or the DOS error; readFault tells a read of the disk from a write.
int CopyLines(AnswerWindow& w, const std::vector<SourceLine>& lines, const LineCopy& copy, DosFile& out,
              bool& readFault) {
  readFault = false;
  std::string content;
  for (const SourceLine& line : lines) {
    if (copy.Converts()) {
      if (int err = LineContent(w, line, content, readFault)) return err;
      std::string converted = ChangeLineSeparator(content, copy.from, copy.to) + "\r\n";
      if (int err = DosWrite(out, converted.data(), converted.size())) return err;
      continue;
    }
    if (int err = ForEachPiece(w, line.offset, line.length, readFault,
                               [&out](const char* p, size_t n) { return DosWrite(out, p, n); }))
      return err;
    if (line.tail != kEnded) {
      const char* t = TailBytes(line.tail);
      if (int err = DosWrite(out, t, line.tail == kNeedsLf ? 1 : 2)) return err;
    }
  }
  return 0;
}

}  // namespace

Text DefaultDiskName(const Text& baseName, int k) {
  size_t keep = std::min<size_t>(baseName.size(), 5);
  if (baseName.size() >= 6 && ByteClass(baseName, 6) == 2) keep = 6;
  Text name = baseName.substr(0, keep) + "00000000";
  Text digits = std::to_string(k < 0 ? 0 : k);
  if (digits.size() > 8) digits = digits.substr(digits.size() - 8);
  size_t at = 8 - digits.size();
  // Digits that land on the second byte of a double-byte character take its
  // first byte as well, so the name never holds half a character.
  if (at > 0 && ByteClass(name, static_cast<int>(at) + 1) == 2) name[at - 1] = '0';
  name.replace(at, digits.size(), digits);
  return name.substr(0, 8);
}

std::string DiskEnvironmentText(const Text& name, int cushionLength, int entryBackground, uint8_t separator) {
  return "\\\r\n\\" + name + ".DSN\r\n" + std::to_string(cushionLength) + "\r\n\\TEMPFILE.$$$\r\n" +
         std::to_string(entryBackground) + "\r\n" + std::string(1, static_cast<char>(separator)) + "\r\n";
}

Text ProgramFilePath() {
  // The host's program has no extension; one copied from elsewhere may have it.
  for (const Text& path : {programDirectory + programName, programDirectory + programName + programExtension})
    if (FileExists(path)) return path;
  return {};
}

Text SettingsFileSource() {
  if (!InstallSettings.settingsPath.empty()) return InstallSettings.settingsPath;
  return programDirectory + programName + ".INI";
}

Text HelpFileSource() {
  Text beside = programDirectory + programName + ".HLP";
  if (FileExists(beside)) return beside;
  Text home = homeDir + programName + ".HLP";
  if (!FileExists(home) && !InstalledFile(programName + ".HLP").empty()) return InstalledFile(programName + ".HLP");
  return home;
}

bool SameHostPath(const Text& a, const Text& b) {
  std::string ha, hb;
  if (!DosToHost(FullPath(a), ha) || !DosToHost(FullPath(b), hb)) return false;
  while (ha.size() > 1 && ha.back() == '/') ha.pop_back();
  while (hb.size() > 1 && hb.back() == '/') hb.pop_back();
  return ha == hb;
}

std::string ChangeLineSeparator(const std::string& content, uint8_t from, uint8_t to) {
  const char f = static_cast<char>(from), t = static_cast<char>(to);
  std::string out;
  out.reserve(content.size() + 8);
  // The pieces between the disk's separators: the items, each followed by the
  // separator, and last what follows the last one (the cushion).
  size_t start = 0;
  for (;;) {
    size_t end = content.find(f, start);
    std::string piece = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (piece.find(t) != std::string::npos) {
      Text stored;
      for (char b : piece) {
        if (b == t) stored += SeparatorStandIn(to);
        else stored += b;
      }
      // A full-width blank in place of each blank can take an item past its 255 bytes.
      piece = stored.size() > 255 ? CutText(stored, 255) : stored;
    }
    out += piece;
    if (end == std::string::npos) break;
    out += t;
    start = end + 1;
  }
  return out;
}

MergeResult MergeRecords(const Text& fromAnswer, const Text& fromPointer, const Text& toAnswer,
                         const Text& toPointer, int64_t room, uint8_t fromSeparator, uint8_t toSeparator) {
  MergeResult r;
  auto fail = [&r](MergeFault fault, int err) {
    r.fault = fault;
    r.dosError = err;
    return r;
  };
  const LineCopy copy{fromSeparator, toSeparator};

  std::vector<int64_t> offsets;
  if (int err = ReadPointers(fromPointer, offsets)) return fail(kMergeReadError, err);
  AnswerWindow in;
  if (int err = DosOpen(fromAnswer, kDosRead, in.file)) return fail(kMergeReadError, err);
  const int64_t fromSize = DosFileSize(in.file);
  std::vector<SourceLine> lines(offsets.size());
  std::vector<int64_t> written(offsets.size());   // bytes each line takes in the target
  int64_t bytes = 0;
  std::string content;
  for (size_t i = 0; i < offsets.size(); ++i) {
    int err;
    lines[i].offset = offsets[i];
    if (!AtLineStart(in, offsets[i], fromSize, err)) return fail(err ? kMergeReadError : kMergeBadPointer, err);
    if ((err = MeasureLine(in, lines[i])) != 0) return fail(kMergeReadError, err);
    written[i] = lines[i].length + (lines[i].tail == kNeedsLf ? 1 : lines[i].tail == kNeedsCrLf ? 2 : 0);
    if (copy.Converts()) {
      bool readFault = false;
      if ((err = LineContent(in, lines[i], content, readFault)) != 0) return fail(kMergeReadError, err);
      written[i] = static_cast<int64_t>(ChangeLineSeparator(content, fromSeparator, toSeparator).size()) + 2;
    }
    bytes += written[i];
  }

  DosFile answer, pointer;
  r.failedPath = toAnswer;
  if (int err = OpenOrCreate(toAnswer, answer)) return fail(kMergeWriteError, err);
  if (int err = OpenOrCreate(toPointer, pointer)) {
    DosClose(answer);
    r.failedPath = toPointer;
    return fail(kMergeWriteError, err);
  }
  auto close = [&]() {
    if (answer.fp) DosClose(answer);
    if (pointer.fp) DosClose(pointer);
  };
  const int64_t oldSize = DosFileSize(answer);
  const int64_t oldEntries = DosFileSize(pointer) / 4;
  // A file that does not end in LF (cut by a crash or another program) gets CR LF
  // first, so the first new line starts a line.
  int64_t lead = 0;
  if (oldSize > 0) {
    DosSeek(answer, oldSize - 1);
    uint8_t last = 0;
    size_t got = 0;
    if (int err = DosRead(answer, &last, 1, &got)) {
      close();
      return fail(kMergeReadError, err);
    }
    if (last != '\n') lead = 2;
  }
  const int64_t added = lead + bytes;
  if (added + 4 * static_cast<int64_t>(lines.size()) > room) {
    close();
    return fail(kMergeNoRoom, 0);
  }
  // The new entries are the offsets the lines will have; all must fit in 32 bits.
  std::string entries;
  int64_t at = oldSize + lead;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (at > INT32_MAX) {
      close();
      return fail(kMergeTooLarge, 0);
    }
    AppendPointerEntry(entries, static_cast<int32_t>(at));
    at += written[i];
  }

  // What the lines were appended to goes back when anything fails; the journal
  // is on the disk first, so a stop is put right when the set is next opened.
  auto cutBack = [&](MergeFault fault, int err) {
    close();
    r.unchanged = CutFileBack(toAnswer, oldSize) == 0;
    return fail(fault, err);
  };
  if (int err = JournalAppendJob(toAnswer, oldSize, -1)) {
    close();
    return fail(kMergeWriteError, err);
  }
  // The lines first, on the disk, then the entries: at no moment does NAME.PTR
  // point past the end of NAME.ANS.
  bool readFault = false;
  int err = DosSeek(answer, oldSize);
  if (!err && lead) err = DosWrite(answer, "\r\n", 2);
  if (!err) err = CopyLines(in, lines, copy, answer, readFault);
  if (!err) err = DosFlush(answer);
  if (err) return cutBack(readFault ? kMergeReadError : kMergeWriteError, err);
  // The pointer table is not extended in place: a stop half way would leave part
  // of the disk merged. The whole new table goes beside the old one, for the
  // caller to put in place together with retiring the disk's files.
  std::string table(static_cast<size_t>(oldEntries * 4), '\0');
  size_t got = 0;
  err = DosSeek(pointer, 0);
  if (!err && !table.empty()) err = DosRead(pointer, table.data(), table.size(), &got);
  if (!err && got != table.size()) err = 100;
  if (err) return cutBack(kMergeReadError, err);
  table += entries;
  const Text fresh = SwapWorkingPath(toPointer);
  DosFile out;
  r.failedPath = toPointer;
  err = DosCreate(fresh, out);
  if (!err) err = DosWrite(out, table.data(), table.size());
  if (!err) err = DosFlush(out);
  int closeErr = err ? 0 : DosClose(out);
  if (err) DosClose(out);
  if (!err) err = closeErr;
  if (err) {
    DosDeleteFile(fresh);
    return cutBack(kMergeWriteError, err);
  }
  DosClose(pointer);
  if ((err = DosClose(answer))) {
    // The lines were synced, but a close that fails is a failed write all the
    // same: the answer file goes back to its old length.
    DosDeleteFile(fresh);
    r.unchanged = CutFileBack(toAnswer, oldSize) == 0;
    return fail(kMergeWriteError, err);
  }
  r.records = static_cast<int32_t>(lines.size());
  r.newPointer = fresh;
  r.oldAnswerSize = oldSize;
  return r;
}
