#include "core/append_journal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/pointer_entry.h"
#include "core/read_turns.h"
#include "core/record_io.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"

namespace {

const char kHeader[] = "TAVRO APPEND";
const char kPending[] = "PENDING";
const char kDone[] = "DONE   ";   // as long as PENDING: the file keeps its size

// Journals this process has written and not yet removed.
std::set<Text> gJournals;
// The answer files whose appending lock BeginAppendJob took.
std::vector<Text> gLocked;
// Journals this process has written PENDING and not yet settled.
std::set<Text> gPending;

bool ParseNumber(const std::string& s, const char* key, int64_t& v) {
  const std::string k = std::string(key) + " ";
  if (s.size() != k.size() + 17 || s.compare(0, k.size(), k) != 0) return false;
  const std::string digits = s.substr(k.size());
  if (digits[0] != '+' && digits[0] != '-') return false;
  for (size_t i = 1; i < digits.size(); ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  v = std::strtoll(digits.c_str(), nullptr, 10);
  return true;
}

std::string Number(const char* key, int64_t v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %+017" PRId64, key, v);
  return buf;
}

std::vector<int32_t> Entries(const std::string& bytes) {
  std::vector<int32_t> v;
  v.reserve(bytes.size() / kPointerEntryBytes);
  for (size_t i = 0; i + kPointerEntryBytes <= bytes.size(); i += kPointerEntryBytes)
    v.push_back(DecodePointerEntry(bytes.data() + i));
  return v;
}

// The GarbageMark over the given-up line, as a delete writes it: only where the
// offset starts a line, over its first bytes up to the CR, in one write.
int MarkLine(const Text& answer, int64_t offset) {
  DosFile f;
  int err = DosOpen(answer, kDosReadWrite, f);
  if (err) return err;
  bool lineStart = offset == 0;
  if (offset > 0 && DosSeek(f, offset - 1) == 0) lineStart = DosGetByte(f) == '\n';
  std::string first;
  if (lineStart && DosSeek(f, offset) == 0)
    for (int c; first.size() < 4 && (c = DosGetByte(f)) >= 0 && c != '\r';) first += static_cast<char>(c);
  if (!first.empty() && first != std::string(kGarbageMark, first.size())) {
    err = DosSeek(f, offset);
    if (!err) err = DosWrite(f, kGarbageMark, first.size());
    if (!err) err = DosFlush(f);
  }
  int closeErr = DosClose(f);
  return err ? err : closeErr;
}

// The journal file written whole in place (it is created under a working name
// first, so that its directory entry is on the disk before any job relies on it).
int WriteJournal(const Text& journal, const AppendJournal& j, bool sync) {
  const std::string bytes = AppendJournalBytes(j);
  DosFile f;
  int err = DosOpen(journal, kDosReadWrite, f);
  if (err == 2) {
    const Text working = SiblingPath(journal, ".$$M");
    err = DosCreate(working, f);
    if (!err) err = DosWrite(f, bytes.data(), bytes.size());
    if (!err) err = DosFlush(f);
    int closeErr = DosClose(f);
    if (!err) err = closeErr;
    if (!err) err = DosReplaceFile(working, journal);
    if (err) DosDeleteFile(working);
    if (!err) gJournals.insert(journal);
    return err;
  }
  if (err) return err;
  gJournals.insert(journal);
  err = DosWrite(f, bytes.data(), bytes.size());
  if (!err && sync) err = DosFlush(f);
  int closeErr = DosClose(f);
  return err ? err : closeErr;
}

bool ReadJournal(const Text& journal, AppendJournal& j) {
  std::string bytes;
  return FileExists(journal) && ReadWholeFile(journal, bytes) == 0 && ParseAppendJournal(bytes, j);
}

}  // namespace

std::string AppendJournalBytes(const AppendJournal& j) {
  return std::string(kHeader) + "\r\n" + (j.pending ? kPending : kDone) + "\r\n" + Number("ANS", j.length) +
         "\r\n" + Number("MARK", j.mark) + "\r\nEND\r\n";
}

bool ParseAppendJournal(const std::string& bytes, AppendJournal& j) {
  std::vector<std::string> lines = SplitCrLfLines(bytes);
  if (lines.size() != 5 || lines[0] != kHeader || lines[4] != "END") return false;
  AppendJournal read;
  if (lines[1] == kPending) read.pending = true;
  else if (lines[1] != kDone) return false;
  if (!ParseNumber(lines[2], "ANS", read.length) || !ParseNumber(lines[3], "MARK", read.mark)) return false;
  if (read.length < 0) return false;
  j = read;
  return true;
}

Text AppendJournalPath(const Text& answerPath) { return SiblingPath(answerPath, ".$$L"); }

AppendRecovery RecoverAppendJob(const Text& answerPath, bool removeJournal) {
  AppendRecovery r;
  const Text journal = AppendJournalPath(answerPath);
  AppendJournal j;
  if (!ReadJournal(journal, j) || !j.pending) {
    if (removeJournal && FileExists(journal)) DosDeleteFile(journal);
    gJournals.erase(journal);
    return r;
  }
  r.found = true;
  // A merge puts its pointers in place through a swap: that is finished first.
  // While a step of it onto the set's own pointer file still waits, the
  // pointers are not yet to be judged (a step that waits for a disk taken out
  // renames only the disk's files).
  const Text pointerPath = SiblingPath(answerPath, ".PTR");
  if (FileExists(SwapJournalPath(answerPath))) {
    FinishInterruptedSwap(answerPath);
    if (SwapWaitsFor(answerPath, pointerPath) || SwapWaitsFor(answerPath, answerPath)) {
      r.waiting = true;
      return r;
    }
  }
  std::string ptr;
  if (FileExists(pointerPath) && (r.dosError = ReadWholeFile(pointerPath, ptr)) != 0) return r;
  bool ownedBeyond = false, markOwned = false;
  for (int32_t e : Entries(ptr)) {
    if (e >= 0 && e >= j.length) ownedBeyond = true;
    if (j.mark >= 0 && e == j.mark) markOwned = true;
  }
  int64_t size = std::max<int64_t>(FileSizeOf(answerPath), 0);
  if (!ownedBeyond && size > j.length) {
    if ((r.dosError = CutFileBack(answerPath, j.length)) != 0) return r;
    size = j.length;
  }
  r.finished = ownedBeyond || (j.mark >= 0 && !markOwned);
  r.undone = !r.finished;
  if (j.mark >= 0 && !markOwned && j.mark < size)
    if ((r.dosError = MarkLine(answerPath, j.mark)) != 0) return r;
  if (removeJournal) {
    DosDeleteFile(journal);
    gJournals.erase(journal);
  } else {
    j.pending = false;
    WriteJournal(journal, j, false);
  }
  return r;
}

int BeginAppendJob(const Text& answerPath) {
  // A reader's turn of this process gives way: the lock is wanted exclusive now.
  EndReadTurn();
  // Without a lock file (a folder that cannot take one) the job runs as it
  // always did: alone, as far as this process can tell.
  const bool locked = DosLock(answerPath, kLockAppending, kLockExclusive, true) == 0;
  AppendRecovery r = RecoverAppendJob(answerPath, false);
  if (r.dosError || r.waiting) {
    if (locked) DosUnlock(answerPath, kLockAppending);
    return r.dosError ? r.dosError : 5;
  }
  if (locked) gLocked.push_back(answerPath);
  return 0;
}

int JournalAppendJob(const Text& answerPath, int64_t length, int64_t mark) {
  AppendJournal j;
  j.pending = true;
  j.length = length;
  j.mark = mark;
  const Text journal = AppendJournalPath(answerPath);
  int err = WriteJournal(journal, j, true);
  if (!err) gPending.insert(journal);
  return err;
}

void SettleAppendJob(const Text& answerPath, bool settled) {
  const Text journal = AppendJournalPath(answerPath);
  if (gPending.erase(journal) == 0 || !settled) return;
  // The job is over: the next one finds nothing to put right. No sync: a DONE
  // that a power cut loses leaves a PENDING whose pointers are all in place,
  // which the next job finds finished.
  AppendJournal j;
  WriteJournal(journal, j, false);
}

void EndAppendJob(const Text& answerPath) {
  SettleAppendJob(answerPath, true);
  for (auto it = gLocked.begin(); it != gLocked.end(); ++it)
    if (*it == answerPath) {
      DosUnlock(answerPath, kLockAppending);
      gLocked.erase(it);
      break;
    }
}

int SettleDeadAppendJob(const Text& answerPath) {
  int err = BeginAppendJob(answerPath);
  if (!err) EndAppendJob(answerPath);
  return err;
}

void RemoveIdleAppendJournals() {
  const std::set<Text> journals = gJournals;
  for (const Text& journal : journals) {
    const Text answer = SiblingPath(journal, ".ANS");
    // Another process may be in a job of the set right now: its journal is left.
    if (DosLock(answer, kLockAppending, kLockExclusive, false) != 0) continue;
    AppendJournal j;
    if (!ReadJournal(journal, j) || !j.pending) {
      DosDeleteFile(journal);
      gJournals.erase(journal);
    }
    DosUnlock(answer, kLockAppending);
  }
}
