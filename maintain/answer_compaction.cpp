#include "maintain/answer_compaction.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/pointer_entry.h"
#include "maintain/buffered_files.h"
#include "platform/dos_files.h"

namespace {

constexpr size_t kWindowBytes = 256 * 1024;
constexpr int kWindows = 8;
constexpr size_t kPointerBlock = 1 << 16;  // entries read at a time

// Windows over NAME.ANS. Records in RecordId order lie mostly in file order, but
// those that grew were appended at the end, so reading them in order runs along
// the file in a few interleaved streams (the old lines, the lines of each later
// session). Each stream keeps a window of its own, the least recently used one
// making room for a new stream, so every byte is read from the disk once.
struct AnswerWindows {
  struct Window {
    std::vector<char> bytes;
    int64_t start = 0;
    size_t len = 0;
    uint64_t used = 0;
  };
  DosFile file;
  Window windows[kWindows];
  uint64_t clock = 0;
  int64_t size = 0;

  // Makes pos part of a window. 0 or the DOS error; avail = 0 at the end.
  int At(int64_t pos, const char*& p, size_t& avail) {
    Window* w = nullptr;
    for (Window& c : windows)
      if (pos >= c.start && pos < c.start + static_cast<int64_t>(c.len)) w = &c;
    if (!w) {
      w = &windows[0];
      for (Window& c : windows)
        if (c.used < w->used) w = &c;
      w->bytes.resize(kWindowBytes);
      w->start = pos;
      w->len = 0;
      int err = DosSeek(file, pos);
      if (!err) err = DosRead(file, w->bytes.data(), w->bytes.size(), &w->len);
      if (err) {
        w->len = 0;
        return err;
      }
    }
    w->used = ++clock;
    size_t rel = static_cast<size_t>(pos - w->start);
    p = w->bytes.data() + rel;
    avail = w->len - rel;
    return 0;
  }
};

}  // namespace

CompactionResult CompactAnswerFile(const Text& answerPath, const Text& pointerPath, const Text& newAnswer,
                                   const Text& newPointer, void (*progress)(int32_t id)) {
  CompactionResult result;
  auto fail = [&](CompactionFault fault, int err, int32_t id) {
    result.fault = fault;
    result.dosError = err;
    result.failedId = id;
    return result;
  };
  bool stopped = false;
  auto stop = [&](CompactionFault fault, int err, int32_t id) {
    fail(fault, err, id);
    stopped = true;
  };

  AnswerWindows ans;
  if (int err = DosOpen(answerPath, kDosRead, ans.file)) return fail(kCompactReadError, err, 0);
  ans.size = DosFileSize(ans.file);
  DosFile ptr;
  if (int err = DosOpen(pointerPath, kDosRead, ptr)) {
    DosClose(ans.file);
    return fail(kCompactReadError, err, 0);
  }
  const int64_t entries = DosFileSize(ptr) / 4;
  ByteWriter outAns, outPtr;
  int err = outAns.Create(newAnswer);
  if (!err) err = outPtr.Create(newPointer);
  if (err) {
    DosClose(ans.file);
    DosClose(ptr);
    return fail(kCompactWriteError, err, 0);
  }

  std::vector<unsigned char> raw(kPointerBlock * 4);
  std::string newEntries;
  int64_t newPos = 0;
  for (int64_t base = 0; base < entries && !stopped; base += kPointerBlock) {
    size_t want = static_cast<size_t>(std::min<int64_t>(kPointerBlock, entries - base)) * 4, got = 0;
    err = DosRead(ptr, raw.data(), want, &got);
    if (!err && got != want) err = 100;
    if (err) {
      stop(kCompactReadError, err, static_cast<int32_t>(base + 1));
      break;
    }
    newEntries.clear();
    for (size_t k = 0; k < want / 4 && !stopped; ++k) {
      const int32_t id = static_cast<int32_t>(base + k + 1);
      if (progress) progress(id);
      int32_t offset = DecodePointerEntry(&raw[k * kPointerEntryBytes]);
      if (offset < 0 || offset >= ans.size) {
        stop(kCompactBadPointer, 0, id);
        break;
      }
      AppendPointerEntry(newEntries, static_cast<int32_t>(newPos));
      // Up to and including the CR LF; a CR alone belongs to the record.
      int64_t pos = offset;
      bool crSeen = false, done = false;
      while (!done) {
        const char* p;
        size_t avail;
        if ((err = ans.At(pos, p, avail))) {
          stop(kCompactReadError, err, id);
          break;
        }
        if (avail == 0) {
          stop(kCompactNoLineEnd, 0, id);
          break;
        }
        size_t n;
        if (crSeen && p[0] == '\n') {
          n = 1;
          done = true;
        } else {
          const char* cr = static_cast<const char*>(std::memchr(p, '\r', avail));
          n = cr ? static_cast<size_t>(cr - p) + 1 : avail;
          crSeen = cr != nullptr;
          if (cr && n < avail && p[n] == '\n') {
            ++n;
            done = true;
          }
        }
        outAns.Write(p, n);
        pos += static_cast<int64_t>(n);
        newPos += static_cast<int64_t>(n);
      }
      if (!stopped) ++result.records;
      // NAME.PTR holds 32-bit offsets (an entry given twice copies its line twice).
      if (!outAns.error && newPos > INT32_MAX) outAns.error = 101;
      if (outAns.error) {
        stop(kCompactWriteError, outAns.error, id);
      }
    }
    outPtr.Write(newEntries);
  }
  DosClose(ans.file);
  DosClose(ptr);
  if (stopped) {
    outAns.Abandon();
    outPtr.Abandon();
    return result;
  }
  if ((err = outAns.Finish()) || (err = outPtr.Finish())) return fail(kCompactWriteError, err, 0);
  return result;
}
