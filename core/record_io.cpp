#include "core/record_io.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"

namespace {

bool gSyncEachWrite = true;

int Flush(DosFile& f) { return gSyncEachWrite ? DosFlush(f) : DosFlushBuffers(f); }


// The windows start small, so that the one record of an entry screen costs a
// short read, and double (up to these) while a reader goes on where the last
// window ended.
constexpr size_t kAnswerWindowFirst = 4 * 1024, kAnswerWindowMost = 64 * 1024;   // bytes of NAME.ANS
constexpr int32_t kPointerWindowFirst = 1024, kPointerWindowMost = 16 * 1024;     // entries of NAME.PTR
constexpr int kReadError = 100;               // DOS: read past the end / read fault

struct RecordFiles {
  DosFile pointer, answer;
  bool open = false;
  int32_t entries = 0;
  int64_t answerSize = 0;
  // The window over NAME.ANS: bytes [answerStart, answerStart + answerLength).
  std::vector<char> answerBytes;   // kAnswerWindowMost, allocated once
  int64_t answerStart = 0;
  size_t answerLength = 0, answerWindow = kAnswerWindowFirst;
  // The window over NAME.PTR: entries [pointerFirst, pointerFirst + pointerCount), 0-based,
  // as the file's bytes.
  std::vector<unsigned char> pointerBytes;   // kPointerWindowMost * 4, allocated once
  int32_t pointerFirst = 0, pointerCount = 0, pointerWindow = kPointerWindowFirst;
};

RecordFiles gFiles;

void ForgetWindows() {
  gFiles.answerStart = 0;
  gFiles.answerLength = 0;
  gFiles.answerWindow = kAnswerWindowFirst;
  gFiles.pointerFirst = 0;
  gFiles.pointerCount = 0;
  gFiles.pointerWindow = kPointerWindowFirst;
}

// Opens a file of the store, creating it when it does not exist.
int OpenOrCreate(const Text& path, DosFile& f) {
  int err = DosOpen(path, kDosReadWrite, f);
  if (err == 2) return DosCreate(path, f);
  if (err == 5 && DosOpen(path, kDosRead, f) == 0) return 0;
  return err;
}

// Fills the answer window from pos on. 0 or the DOS error code.
int FillAnswerWindow(int64_t pos) {
  if (gFiles.answerBytes.empty()) gFiles.answerBytes.resize(kAnswerWindowMost);
  bool continues = gFiles.answerLength > 0 && pos == gFiles.answerStart + static_cast<int64_t>(gFiles.answerLength);
  gFiles.answerWindow = continues ? std::min(gFiles.answerWindow * 2, kAnswerWindowMost) : kAnswerWindowFirst;
  gFiles.answerStart = pos;
  gFiles.answerLength = 0;
  size_t got = 0;
  int err = DosSeek(gFiles.answer, pos);
  if (!err) err = DosRead(gFiles.answer, gFiles.answerBytes.data(), gFiles.answerWindow, &got);
  if (!err) gFiles.answerLength = got;
  return err;
}

// Where the window holds pos, a pointer to that byte and how many follow it in
// the window; refills the window when it does not. avail 0: end of file.
int AnswerSpan(int64_t pos, const char*& p, size_t& avail) {
  int64_t rel = pos - gFiles.answerStart;
  if (rel < 0 || rel >= static_cast<int64_t>(gFiles.answerLength)) {
    if (int err = FillAnswerWindow(pos)) return err;
    rel = 0;
  }
  p = gFiles.answerBytes.data() + rel;
  avail = gFiles.answerLength - static_cast<size_t>(rel);
  return 0;
}

// One byte, from the window when it holds it, else read on its own so that the
// window a sequential reader relies on stays where it is.
int PeekAnswerByte(int64_t pos, char& byte) {
  int64_t rel = pos - gFiles.answerStart;
  if (rel >= 0 && rel < static_cast<int64_t>(gFiles.answerLength)) {
    byte = gFiles.answerBytes[static_cast<size_t>(rel)];
    return 0;
  }
  size_t got = 0;
  int err = DosSeek(gFiles.answer, pos);
  if (!err) err = DosRead(gFiles.answer, &byte, 1, &got);
  if (!err && got != 1) err = kReadError;
  return err;
}

// Bytes written through the store replace those the window holds.
void PatchAnswerWindow(int64_t offset, const std::string& bytes) {
  int64_t start = std::max(offset, gFiles.answerStart);
  int64_t end = std::min<int64_t>(offset + bytes.size(), gFiles.answerStart + gFiles.answerLength);
  if (start < end)
    std::memcpy(gFiles.answerBytes.data() + (start - gFiles.answerStart), bytes.data() + (start - offset),
                static_cast<size_t>(end - start));
}

int32_t DecodeEntry(const unsigned char* b) {
  uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(v);
}

void EmptySlots(ChainArray& buffer, int from, int to) {
  bool ok;
  for (int i = from; i <= to; ++i)
    if (buffer[i].head) SetChainText(buffer[i], "", ok);
}

}  // namespace

int OpenRecordFiles(const Text& pointerPath, const Text& answerPath) {
  CloseRecordFiles();
  if (int err = OpenOrCreate(pointerPath, gFiles.pointer)) return err;
  if (int err = OpenOrCreate(answerPath, gFiles.answer)) {
    DosClose(gFiles.pointer);
    return err;
  }
  int64_t ptrSize = DosFileSize(gFiles.pointer);
  gFiles.entries = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(ptrSize, 0) / 4, INT32_MAX));
  gFiles.answerSize = std::max<int64_t>(DosFileSize(gFiles.answer), 0);
  gFiles.open = true;
  ForgetWindows();
  return 0;
}

void SetRecordSyncEachWrite(bool on) { gSyncEachWrite = on; }

void CloseRecordFiles() {
  if (!gFiles.open) return;
  if (!gSyncEachWrite) {
    DosFlush(gFiles.pointer);
    DosFlush(gFiles.answer);
  }
  DosClose(gFiles.pointer);
  DosClose(gFiles.answer);
  gFiles.open = false;
  ForgetWindows();
}

bool RecordFilesOpen() { return gFiles.open; }
int32_t PointerEntries() { return gFiles.open ? gFiles.entries : 0; }
int64_t AnswerFileSize() { return gFiles.open ? gFiles.answerSize : 0; }

int ReadPointerEntry(int32_t id, int32_t& offset) {
  offset = 0;
  if (!gFiles.open) return 6;
  if (id < 1 || id > gFiles.entries) return kReadError;
  int32_t k = id - 1;
  if (k < gFiles.pointerFirst || k >= gFiles.pointerFirst + gFiles.pointerCount) {
    if (gFiles.pointerBytes.empty()) gFiles.pointerBytes.resize(static_cast<size_t>(kPointerWindowMost) * 4);
    bool continues = gFiles.pointerCount > 0 && k == gFiles.pointerFirst + gFiles.pointerCount;
    gFiles.pointerWindow = continues ? std::min(gFiles.pointerWindow * 2, kPointerWindowMost) : kPointerWindowFirst;
    // A window that does not continue the last one lies on a boundary of its size,
    // so a reader going backwards finds the entries before k in it too.
    int32_t first = continues ? k : k / gFiles.pointerWindow * gFiles.pointerWindow;
    int32_t count = std::min(gFiles.pointerWindow, gFiles.entries - first);
    size_t got = 0;
    gFiles.pointerCount = 0;
    int err = DosSeek(gFiles.pointer, static_cast<int64_t>(first) * 4);
    if (!err) err = DosRead(gFiles.pointer, gFiles.pointerBytes.data(), static_cast<size_t>(count) * 4, &got);
    if (err) return err;
    gFiles.pointerFirst = first;
    gFiles.pointerCount = static_cast<int32_t>(got / 4);
    if (k >= gFiles.pointerFirst + gFiles.pointerCount) return kReadError;
  }
  offset = DecodeEntry(&gFiles.pointerBytes[static_cast<size_t>(k - gFiles.pointerFirst) * 4]);
  return 0;
}

void ReadRecordLine(ChainArray& buffer, int32_t id, int itemCount, uint8_t separator, int32_t& length,
                    int& status) {
  status = 0;
  length = 0;
  const int last = itemCount + 1;
  int32_t offset = 0;
  if (int err = ReadPointerEntry(id, offset)) {
    status = err;
    EmptySlots(buffer, 1, last);
    return;
  }
  const char* p = nullptr;
  size_t avail = 0;
  if (offset < 0) {
    status = 1;
  } else if (offset > 0) {
    int err = AnswerSpan(offset - 1, p, avail);
    if (err) status = err;
    else if (avail == 0 || *p != '\n') status = 1;
  }
  if (status) {
    EmptySlots(buffer, 1, last);
    return;
  }

  const char sep = static_cast<char>(separator);
  const bool crSeparator = sep == '\r';
  int64_t pos = offset, counted = 0;
  int slot = 1;
  Text item;
  bool ok = true, prevCr = false, ended = false, full = false;
  // Reads the line; once the last slot is filled, the rest of the line is only
  // measured, so the record length always covers the whole line and a rewrite in
  // place cannot leave a tail of the old line behind.
  while (!ended) {
    if (int err = AnswerSpan(pos, p, avail)) {
      status = err;
      break;
    }
    if (avail == 0) break;  // end of file: the item read so far is dropped
    size_t i = 0;
    for (; i < avail && !ended; ++i) {
      char c = p[i];
      auto plain = [&](char b) { return b != sep && b != '\r' && !(crSeparator && b == '\n'); };
      if (!full && plain(c)) {
        // A run of item bytes, taken in one piece.
        size_t j = i + 1;
        while (j < avail && plain(p[j])) ++j;
        size_t room = item.size() <= 255 ? 256 - item.size() : 0;  // the store cuts at 255 without splitting a character
        item.append(p + i, std::min(room, j - i));
        counted += static_cast<int64_t>(j - i);
        prevCr = false;
        i = j - 1;
        continue;
      }
      if (crSeparator && c == '\n' && prevCr) {
        ended = true;  // the LF of CR LF is not counted
        break;
      }
      ++counted;
      prevCr = c == '\r';
      if (full) {
        if (!crSeparator && c == '\r') ended = true;
        continue;
      }
      if (c == sep) {
        SetChainText(buffer[slot], item, ok);
        item.clear();
        ++slot;
        if (!ok) {
          ended = true;
        } else if (slot > last) {
          full = true;
        }
      } else if (c == '\r') {
        SetChainText(buffer[slot], item, ok);
        item.clear();
        ++slot;
        ended = true;
      } else if (item.size() <= 255) {
        item += c;  // a lone LF inside an item
      }
    }
    pos += static_cast<int64_t>(i);
  }
  if (!ok && !status) status = 2;
  if (slot <= last) EmptySlots(buffer, slot, last);
  length = static_cast<int32_t>(std::min<int64_t>(counted, INT32_MAX));
}

int WriteAnswerBytes(int64_t offset, const std::string& bytes) {
  if (!gFiles.open) return 6;
  int err = DosSeek(gFiles.answer, offset);
  if (!err) err = DosWrite(gFiles.answer, bytes.data(), bytes.size());
  if (!err) err = Flush(gFiles.answer);
  if (err) {
    // What reached the file is unknown; the window must not claim either version.
    gFiles.answerLength = 0;
    return err;
  }
  PatchAnswerWindow(offset, bytes);
  gFiles.answerSize = std::max<int64_t>(gFiles.answerSize, offset + static_cast<int64_t>(bytes.size()));
  return 0;
}

int AppendAnswerLine(const std::string& bytes, int32_t& offset) {
  offset = 0;
  if (!gFiles.open) return 6;
  int64_t oldSize = gFiles.answerSize;
  std::string line;
  if (oldSize > 0) {
    char lastByte = 0;
    if (int err = PeekAnswerByte(oldSize - 1, lastByte)) return err;
    if (lastByte != '\n') line = "\r\n";
  }
  int64_t start = oldSize + static_cast<int64_t>(line.size());
  // NAME.PTR holds 32-bit offsets: a line beyond them could never be found again.
  if (start + static_cast<int64_t>(bytes.size()) > INT32_MAX) return 101;
  line += bytes;
  int err = DosSeek(gFiles.answer, oldSize);
  if (!err) err = DosWrite(gFiles.answer, line.data(), line.size());
  if (!err) err = Flush(gFiles.answer);
  if (err) {
    // A half-written line at the end would make the next appended line start in
    // its middle; cut it off again.
    if (DosSeek(gFiles.answer, oldSize) == 0) DosTruncate(gFiles.answer);
    gFiles.answerLength = 0;
    return err;
  }
  gFiles.answerSize = oldSize + static_cast<int64_t>(line.size());
  offset = static_cast<int32_t>(start);
  return 0;
}

int WritePointerEntry(int32_t id, int32_t offset) {
  if (!gFiles.open) return 6;
  if (id < 1 || id > gFiles.entries + 1) return kReadError;
  uint32_t v = static_cast<uint32_t>(offset);
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  int err = DosSeek(gFiles.pointer, static_cast<int64_t>(id - 1) * 4);
  if (!err) err = DosWrite(gFiles.pointer, b, 4);
  if (!err) err = Flush(gFiles.pointer);
  if (err) {
    gFiles.pointerCount = 0;
    return err;
  }
  int32_t k = id - 1;
  // The window keeps the file's bytes: the entry is patched in, or added when the
  // window ended at the end of the file and has room.
  if (gFiles.pointerCount > 0 && k >= gFiles.pointerFirst && k <= gFiles.pointerFirst + gFiles.pointerCount &&
      k - gFiles.pointerFirst < gFiles.pointerWindow) {
    std::memcpy(&gFiles.pointerBytes[static_cast<size_t>(k - gFiles.pointerFirst) * 4], b, 4);
    if (k == gFiles.pointerFirst + gFiles.pointerCount) ++gFiles.pointerCount;
  }
  if (id > gFiles.entries) gFiles.entries = id;
  return 0;
}
