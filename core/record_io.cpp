#include "core/record_io.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/pointer_entry.h"
#include "core/separator_rule.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"

namespace {

bool gSyncEachWrite = true;
size_t gWindowLimit = 0;   // tests: window reads of at most this many bytes instead of the mapping

int Flush(DosFile& f) { return gSyncEachWrite ? DosFlush(f) : DosFlushBuffers(f); }

// Where NAME.ANS cannot be mapped it is read through a window that starts small,
// so that the one record of an entry screen costs a short read, and doubles (up
// to the most) while a reader goes on where the last window ended.
constexpr size_t kAnswerWindowFirst = 4 * 1024, kAnswerWindowMost = 256 * 1024;   // bytes of NAME.ANS
constexpr int32_t kPointerWindowFirst = 1024, kPointerWindowMost = 64 * 1024;      // entries of NAME.PTR
constexpr int kReadError = 100;               // DOS: read past the end / read fault
// Bytes of an item that a read keeps: a chain holds 255, cut where no character
// is split, and the 256th is what tells that the item was longer.
constexpr size_t kKeptBytes = 256;
constexpr char kNoBytes[] = "";

enum class AnswerReads { kNotYet, kMapped, kWindowed };

struct RecordFiles {
  DosFile pointer, answer;
  Text pointerPath, answerPath;
  bool open = false;
  int32_t entries = 0;
  int64_t answerSize = 0;
  // NAME.ANS is mapped at the first read after the open; where that fails it is
  // read through the window.
  AnswerReads reads = AnswerReads::kNotYet;
  DosFileMap map;
  // The window over NAME.ANS: bytes [answerStart, answerStart + answerLength).
  std::vector<char> answerBytes;   // windowMost, allocated once
  int64_t answerStart = 0;
  size_t answerLength = 0, answerWindow = kAnswerWindowFirst;
  size_t windowFirst = kAnswerWindowFirst, windowMost = kAnswerWindowMost;
  // Items of a line that ran over the end of the bytes in hand (a window, or the
  // mapping of a file that grew), kKeptBytes per slot.
  std::vector<char> itemCopies;
  // The window over NAME.PTR: entries [pointerFirst, pointerFirst + pointerCount), 0-based,
  // as the file's bytes.
  std::vector<unsigned char> pointerBytes;   // kPointerWindowMost * 4, allocated once
  int32_t pointerFirst = 0, pointerCount = 0, pointerWindow = kPointerWindowFirst;
};

RecordFiles gFiles;
RecordView gLineView;   // ReadRecordLine's view of the line it stores

void ForgetWindows() {
  DosUnmapFile(gFiles.map);
  gFiles.reads = AnswerReads::kNotYet;
  gFiles.answerStart = 0;
  gFiles.answerLength = 0;
  gFiles.windowFirst = gWindowLimit ? std::min(kAnswerWindowFirst, gWindowLimit) : kAnswerWindowFirst;
  gFiles.windowMost = gWindowLimit ? gWindowLimit : kAnswerWindowMost;
  gFiles.answerWindow = gFiles.windowFirst;
  gFiles.pointerFirst = 0;
  gFiles.pointerCount = 0;
  gFiles.pointerWindow = kPointerWindowFirst;
}

// Opens a file of the store, creating it when it does not exist.
int OpenOrCreate(const Text& path, DosFile& f) {
  int err = DosOpen(path, kDosReadWrite, f);
  if (err == 2) return DosCreate(path, f);
  // Read-only: the file's attribute (5) or the whole medium (150, write-protected).
  if ((err == 5 || err == 150) && DosOpen(path, kDosRead, f) == 0) return 0;
  return err;
}

// Maps NAME.ANS as it stands now; false (and the window from now on) when it
// cannot be mapped.
bool MapAnswerFile() {
  DosUnmapFile(gFiles.map);
  if (gWindowLimit == 0 && DosMapFile(gFiles.answer, gFiles.map) == 0) {
    gFiles.reads = AnswerReads::kMapped;
    return true;
  }
  gFiles.reads = AnswerReads::kWindowed;
  return false;
}

// Fills the answer window from pos on. 0 or the DOS error code.
int FillAnswerWindow(int64_t pos) {
  if (gFiles.answerBytes.size() < gFiles.windowMost) gFiles.answerBytes.resize(gFiles.windowMost);
  bool continues = gFiles.answerLength > 0 && pos == gFiles.answerStart + static_cast<int64_t>(gFiles.answerLength);
  gFiles.answerWindow = continues ? std::min(gFiles.answerWindow * 2, gFiles.windowMost) : gFiles.windowFirst;
  gFiles.answerStart = pos;
  gFiles.answerLength = 0;
  size_t got = 0;
  int err = DosSeek(gFiles.answer, pos);
  if (!err) err = DosRead(gFiles.answer, gFiles.answerBytes.data(), gFiles.answerWindow, &got);
  if (!err) gFiles.answerLength = got;
  return err;
}

// AnswerSpan where the mapping does not hold pos yet.
int AnswerSpanFar(int64_t pos, const char*& p, size_t& avail) {
  avail = 0;
  if (gFiles.reads == AnswerReads::kNotYet) MapAnswerFile();
  if (gFiles.reads == AnswerReads::kMapped) {
    // Beyond the mapping the file may have grown since (a record appended through
    // the store, or by another program): mapped again, it shows the new bytes.
    if (pos >= gFiles.map.length && DosFileSize(gFiles.answer) > gFiles.map.length) MapAnswerFile();
    if (gFiles.reads == AnswerReads::kMapped) {
      if (pos < gFiles.map.length) {
        p = gFiles.map.bytes + pos;
        avail = static_cast<size_t>(gFiles.map.length - pos);
      }
      return 0;
    }
  }
  int64_t rel = pos - gFiles.answerStart;
  if (rel < 0 || rel >= static_cast<int64_t>(gFiles.answerLength)) {
    if (int err = FillAnswerWindow(pos)) return err;
    rel = 0;
  }
  p = gFiles.answerBytes.data() + rel;
  avail = gFiles.answerLength - static_cast<size_t>(rel);
  return 0;
}

// The bytes of NAME.ANS from pos on that are in hand: a pointer to that byte and
// how many follow it (the rest of the mapping, or of the window, which is
// refilled when it does not hold pos). avail 0: end of file.
inline int AnswerSpan(int64_t pos, const char*& p, size_t& avail) {
  if (gFiles.reads == AnswerReads::kMapped && pos < gFiles.map.length) {
    p = gFiles.map.bytes + pos;
    avail = static_cast<size_t>(gFiles.map.length - pos);
    return 0;
  }
  return AnswerSpanFar(pos, p, avail);
}

// One byte, from the bytes in hand when they hold it, else read on its own so that
// the window a sequential reader relies on stays where it is.
int PeekAnswerByte(int64_t pos, char& byte) {
  if (gFiles.reads == AnswerReads::kMapped && pos >= 0 && pos < gFiles.map.length) {
    byte = gFiles.map.bytes[pos];
    return 0;
  }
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

// Bytes written through the store replace those the window holds (a mapping shows
// them by itself).
void PatchAnswerWindow(int64_t offset, const std::string& bytes) {
  int64_t start = std::max(offset, gFiles.answerStart);
  int64_t end = std::min<int64_t>(offset + bytes.size(), gFiles.answerStart + gFiles.answerLength);
  if (start < end)
    std::memcpy(gFiles.answerBytes.data() + (start - gFiles.answerStart), bytes.data() + (start - offset),
                static_cast<size_t>(end - start));
}

// False when a slot could not be emptied: with the heap spent even the store of
// the empty text fails, and the slot would still hold the item of the record
// read before.
bool EmptySlots(ChainArray& buffer, int from, int to) {
  bool all = true;
  for (int i = from; i <= to; ++i) {
    if (!buffer[i].head) continue;
    bool ok;
    SetChainText(buffer[i], "", ok);
    all = all && ok;
  }
  return all;
}

// ---- One line into views ----------------------------------------------------

// The positions of two bytes in a run of bytes, in order, 64 bytes compared at a
// time: the items of a line are short, and finding each separator with a call of
// its own, or a branch for each block of 16 bytes, costs more than the bytes it
// passes over.
struct StopFinder {
  const char* bytes;
  size_t length;
  size_t block;     // offset of the 64 bytes whose stops are left in mask
  uint64_t mask;
  char a, b;
};

inline uint64_t StopMask(const char* p, size_t n, char a, char b) {
#if defined(__SSE2__)
  if (n >= 64) {
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    auto stops16 = [&](const char* q) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      return static_cast<uint64_t>(
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)))));
    };
    return stops16(p) | stops16(p + 16) << 16 | stops16(p + 32) << 32 | stops16(p + 48) << 48;
  }
#endif
  uint64_t m = 0;
  n = std::min<size_t>(n, 64);
  for (size_t i = 0; i < n; ++i)
    if (p[i] == a || p[i] == b) m |= uint64_t{1} << i;
  return m;
}

void StartFinder(StopFinder& f, const char* bytes, size_t length, char a, char b) {
  f.bytes = bytes;
  f.length = length;
  f.block = 0;
  f.a = a;
  f.b = b;
  f.mask = length ? StopMask(bytes, length, a, b) : 0;
}

// The offset of the next stop, or length when none is left.
inline size_t NextStop(StopFinder& f) {
  while (f.mask == 0) {
    f.block += 64;
    if (f.block >= f.length) return f.length;
    f.mask = StopMask(f.bytes + f.block, f.length - f.block, f.a, f.b);
  }
  size_t at = f.block + static_cast<size_t>(__builtin_ctzll(f.mask));
  f.mask &= f.mask - 1;
  return at;
}

// The state of one line being read, across the pieces of bytes it comes in (the
// mapping holds a whole line but for the last one of a file that grew; a window
// can end anywhere).
struct LineRead {
  std::string_view* items;   // the view's slots
  int last;                  // slot itemCount + 1
  char sep;
  bool crSeparator;
  bool byChars;              // the separator can be a second byte: it divides only where a character starts
  bool trailFirst = false;   // byChars: the first byte of the next piece is the second byte of a character
  int slot = 1;
  bool full = false;         // every slot filled: the rest of the line is only measured
  bool prevCr = false, ended = false;
  int pieceFirstSlot = 1;    // the slots stored from the current piece of bytes
  // The item that ran over the end of the last piece: its first itemKept bytes,
  // in itemCopies (carried), or still where the piece has them.
  const char* item = nullptr;
  size_t itemKept = 0;
  bool carried = false;
};

char* ItemCopy(int slot) { return gFiles.itemCopies.data() + static_cast<size_t>(slot) * kKeptBytes; }

// An item of more than 255 bytes as a chain holds it: cut at 255, never after the
// lead byte of a character.
std::string_view CutItem(const char* p) {
  const bool leadLast = sjis::IsLead(static_cast<uint8_t>(p[254])) && !sjis::IsSecondByte(p, 0, 254);
  return std::string_view(p, leadLast ? 254 : 255);
}

// p points into the bytes in hand also for an empty item.
inline std::string_view ItemView(const char* p, size_t n) {
  return n < kKeptBytes ? std::string_view(p, n) : CutItem(p);
}

// The bytes of a piece that continue the carried item.
void AddToCarried(LineRead& r, const char* p, size_t n) {
  size_t k = std::min(n, kKeptBytes - r.itemKept);
  std::memcpy(ItemCopy(r.slot) + r.itemKept, p, k);
  r.itemKept += k;
}

void StoreCarried(LineRead& r) {
  r.items[r.slot] = ItemView(r.item, r.itemKept);
  ++r.slot;
  r.carried = false;
  r.item = nullptr;
  r.itemKept = 0;
}

// The bytes in hand are about to go (a window refilled, a mapping renewed): what
// the line has of them is copied.
void KeepItems(LineRead& r) {
  size_t need = static_cast<size_t>(r.last + 1) * kKeptBytes;
  if (gFiles.itemCopies.size() < need) gFiles.itemCopies.resize(need);
  for (int s = r.pieceFirstSlot; s < r.slot && s <= r.last; ++s) {
    std::string_view& v = r.items[s];
    if (v.empty()) {
      v = std::string_view(kNoBytes, 0);
      continue;
    }
    std::memmove(ItemCopy(s), v.data(), v.size());  // an item that began in an earlier piece is there already
    v = std::string_view(ItemCopy(s), v.size());
  }
  if (!r.full && !r.carried) {
    if (r.itemKept) std::memmove(ItemCopy(r.slot), r.item, r.itemKept);
    r.item = ItemCopy(r.slot);
    r.carried = true;
  }
  r.pieceFirstSlot = r.slot;
}

// Separator CR: every CR ends an item; the LF right after a CR ends the line and
// is not counted. An LF after anything else belongs to the item. Returns the
// bytes of the piece that count.
size_t ReadPieceCr(LineRead& r, const char* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (r.prevCr) {
      r.prevCr = false;
      if (p[i] == '\n') {
        r.ended = true;
        return i;
      }
    }
    const char* cr = static_cast<const char*>(std::memchr(p + i, '\r', n - i));
    size_t j = cr ? static_cast<size_t>(cr - p) : n;
    if (!r.full) {
      if (r.carried) {
        AddToCarried(r, p + i, j - i);
      } else {
        r.item = p + i;
        r.itemKept = std::min(j - i, kKeptBytes);
      }
    }
    if (!cr) return n;
    r.prevCr = true;
    i = j + 1;
    if (!r.full) {
      if (r.carried) {
        StoreCarried(r);
      } else {
        r.items[r.slot++] = ItemView(r.item, r.itemKept);
        r.item = nullptr;
        r.itemKept = 0;
      }
      if (r.slot > r.last) r.full = true;
    }
  }
  return n;
}

// Reads on through one piece of bytes; r.ended when the line ended in it. Returns
// the bytes of the piece that count. kByChars: the separator can be the second
// byte of a character (a loop of its own, so that the others' stays as fast).
template <bool kByChars>
size_t ReadPieceSep(LineRead& r, const char* p, size_t n) {
  size_t i = 0;
  if (!r.full) {
    StopFinder f;
    StartFinder(f, p, n, r.sep, '\r');
    size_t charStart = 0;   // kByChars: a byte known to start a character
    if constexpr (kByChars) {
      charStart = r.trailFirst ? 1 : 0;
      r.trailFirst = false;
    }
    // The next byte that ends an item. A separator byte that is the second byte of
    // a character divides nothing; CR always ends the line.
    auto nextStop = [&] {
      size_t at = NextStop(f);
      if constexpr (kByChars) {
        // at < charStart: the piece's first byte, the second of a character begun in the last piece.
        while (at < n && p[at] == r.sep && (at < charStart || sjis::IsSecondByte(p, charStart, at))) at = NextStop(f);
        if (at < n) charStart = at + 1;
        else r.trailFirst = n > charStart && sjis::IsLead(static_cast<uint8_t>(p[n - 1])) &&
                            !sjis::IsSecondByte(p, charStart, n - 1);
      }
      return at;
    };
    size_t j;
    if (r.carried) {
      // This piece's bytes up to the first stop finish the item of the last one.
      j = nextStop();
      AddToCarried(r, p, j);
      if (j == n) return n;
      StoreCarried(r);
      i = j + 1;
      if (p[j] == '\r') {
        r.ended = true;
        return i;
      }
    }
    // The line as it mostly comes: one item after the other in the same bytes.
    std::string_view* const items = r.items;
    const int last = r.last;
    int slot = r.slot;
    while (slot <= last) {
      j = nextStop();
      if (j == n) {
        r.slot = slot;
        r.item = p + i;
        r.itemKept = std::min(n - i, kKeptBytes);
        return n;
      }
      items[slot++] = ItemView(p + i, j - i);
      i = j + 1;
      if (p[j] == '\r') {
        r.slot = slot;
        r.ended = true;
        return i;
      }
    }
    r.slot = slot;
    r.full = true;
  }
  // Every slot is filled: the rest of the line is only measured, so the record
  // length covers the whole line and a rewrite in place cannot leave a tail of the
  // old line behind.
  const char* cr = static_cast<const char*>(std::memchr(p + i, '\r', n - i));
  if (!cr) return n;
  r.ended = true;
  return static_cast<size_t>(cr - p) + 1;
}

size_t ReadPiece(LineRead& r, const char* p, size_t n) {
  if (r.crSeparator) return ReadPieceCr(r, p, n);
  return r.byChars ? ReadPieceSep<true>(r, p, n) : ReadPieceSep<false>(r, p, n);
}

void EmptyViews(RecordView& view, int from, int last) {
  for (int s = from; s <= last; ++s) view.item[s] = std::string_view(kNoBytes, 0);
}

}  // namespace

void SetAnswerReadWindow(size_t bytes) { gWindowLimit = bytes; }

void ForgetReadWindows() {
  gFiles.answerLength = 0;
  gFiles.pointerCount = 0;
  if (!gFiles.open) return;
  DosDropReadBuffer(gFiles.pointer);
  DosDropReadBuffer(gFiles.answer);
}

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
  gFiles.pointerPath = pointerPath;
  gFiles.answerPath = answerPath;
  gFiles.open = true;
  ForgetWindows();
  return 0;
}

void SetRecordSyncEachWrite(bool on) { gSyncEachWrite = on; }

int CloseRecordFiles() {
  if (!gFiles.open) return 0;
  ForgetWindows();
  int err = 0;
  if (!gSyncEachWrite) {
    err = DosFlush(gFiles.pointer);
    if (int e = DosFlush(gFiles.answer); !err) err = e;
  }
  if (int e = DosClose(gFiles.pointer); !err) err = e;
  if (int e = DosClose(gFiles.answer); !err) err = e;
  gFiles.open = false;
  return err;
}

bool RecordFilesOpen() { return gFiles.open; }
int32_t PointerEntries() { return gFiles.open ? gFiles.entries : 0; }

uint64_t PointerFileIdentity() {
  uint64_t identity = 0;
  if (!gFiles.open || DosFileIdentity(gFiles.pointer, &identity) != 0) return 0;
  return identity;
}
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
  offset = DecodePointerEntry(&gFiles.pointerBytes[static_cast<size_t>(k - gFiles.pointerFirst) * 4]);
  return 0;
}

void ReadRecordLineView(int32_t id, int itemCount, uint8_t separator, int wanted, RecordView& view,
                        int32_t& length, int& status) {
  status = 0;
  length = 0;
  view.itemsRead = 0;
  // Where a line ends does not depend on how it is split (the first CR ends it, or
  // the first CR LF with CR as the separator), so the items nobody asked for are
  // only passed over on the way to its end.
  const int last = std::max(0, std::min(itemCount + 1, wanted));
  int32_t offset = 0;
  if (int err = ReadPointerEntry(id, offset)) {
    status = err;
    EmptyViews(view, 1, last);
    return;
  }
  const char* p = nullptr;
  size_t avail = 0;
  bool inHand = false;   // p, avail already hold the line's bytes
  if (offset < 0) {
    status = 1;
  } else if (offset > 0) {
    int err = AnswerSpan(offset - 1, p, avail);
    if (err) status = err;
    else if (avail == 0 || *p != '\n') status = 1;
    else if (avail > 1) {
      ++p;
      --avail;
      inHand = true;
    }
  }
  if (status) {
    EmptyViews(view, 1, last);
    return;
  }

  LineRead r;
  r.items = view.item;
  r.last = last;
  r.sep = static_cast<char>(separator);
  r.crSeparator = r.sep == '\r';
  r.byChars = SeparatorInCharacters(separator);
  r.full = last < 1;
  int64_t pos = offset, counted = 0;
  for (;;) {
    if (!inHand) {
      if (int err = AnswerSpan(pos, p, avail)) {
        status = err;
        break;
      }
    }
    inHand = false;
    if (avail == 0) break;  // end of file: the item read so far is dropped
    counted += static_cast<int64_t>(ReadPiece(r, p, avail));
    if (r.ended) break;
    pos += static_cast<int64_t>(avail);
    KeepItems(r);
  }
  view.itemsRead = std::min(r.slot - 1, last);
  EmptyViews(view, view.itemsRead + 1, last);
  length = static_cast<int32_t>(std::min<int64_t>(counted, INT32_MAX));
}

bool TakeRecordSnapshot(int itemCount, uint8_t separator, RecordSnapshot& snapshot) {
  snapshot.itemCount = itemCount;
  snapshot.separator = separator;
  DosUnmapFile(snapshot.answer);
  DosUnmapFile(snapshot.pointer);
  if (!gFiles.open || gWindowLimit != 0) return false;
  if (DosMapFile(gFiles.answer, snapshot.answer) != 0 || DosMapFile(gFiles.pointer, snapshot.pointer) != 0) {
    DosUnmapFile(snapshot.answer);
    DosUnmapFile(snapshot.pointer);
    return false;
  }
  snapshot.entries =
      static_cast<int32_t>(std::min<int64_t>(gFiles.entries, snapshot.pointer.length / static_cast<int64_t>(kPointerEntryBytes)));
  return true;
}

bool ReadSnapshotLine(const RecordSnapshot& snapshot, int32_t id, int wanted, RecordView& view, int32_t& length) {
  if (id < 1 || id > snapshot.entries) return false;
  const int32_t offset = DecodePointerEntry(snapshot.pointer.bytes + static_cast<size_t>(id - 1) * kPointerEntryBytes);
  const char* const bytes = snapshot.answer.bytes;
  const int64_t size = snapshot.answer.length;
  if (offset < 0 || offset >= size || (offset > 0 && bytes[offset - 1] != '\n')) return false;
  const int last = std::max(0, std::min(snapshot.itemCount + 1, wanted));
  LineRead r;
  r.items = view.item;
  r.last = last;
  r.sep = static_cast<char>(snapshot.separator);
  r.crSeparator = r.sep == '\r';
  r.byChars = SeparatorInCharacters(snapshot.separator);
  r.full = last < 1;
  const size_t counted = ReadPiece(r, bytes + offset, static_cast<size_t>(size - offset));
  if (!r.ended) return false;
  view.itemsRead = std::min(r.slot - 1, last);
  EmptyViews(view, view.itemsRead + 1, last);
  length = static_cast<int32_t>(std::min<size_t>(counted, INT32_MAX));
  return true;
}

void ReadRecordLine(ChainArray& buffer, int32_t id, int itemCount, uint8_t separator, int32_t& length,
                    int& status) {
  ReadRecordLineView(id, itemCount, separator, itemCount + 1, gLineView, length, status);
  // Items are stored in order; the first that finds no memory ends the storing, as
  // a read that stopped there would.
  static Text text;
  bool ok = true;
  int i = 1;
  for (; i <= gLineView.itemsRead; ++i) {
    text.assign(gLineView.item[i]);
    SetChainText(buffer[i], text, ok);
    if (!ok) {
      if (!status) status = 2;
      ++i;
      break;
    }
  }
  if (!EmptySlots(buffer, i, itemCount + 1) && !status) status = 2;
}

int ReadAnswerByte(int64_t offset, char& byte) {
  if (!gFiles.open) return 6;
  if (offset < 0 || offset >= gFiles.answerSize) return kReadError;
  return PeekAnswerByte(offset, byte);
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
    // What reached the file is unknown; the window must not claim either version.
    gFiles.answerLength = 0;
    return err;
  }
  gFiles.answerSize = oldSize + static_cast<int64_t>(line.size());
  offset = static_cast<int32_t>(start);
  return 0;
}

int PutBackRecordFiles(int64_t answerSize, int32_t entries, int32_t id, int32_t offset) {
  if (!gFiles.open) return 6;
  // The handles that failed may still hold the bytes they could not write (and
  // would write them first): they are let go, and the files cut through handles
  // of their own.
  const Text pointerPath = gFiles.pointerPath, answerPath = gFiles.answerPath;
  CloseRecordFiles();
  int err = CutFileBack(answerPath, answerSize);
  int ptrErr = CutFileBack(pointerPath, static_cast<int64_t>(entries) * 4);
  if (!ptrErr && id >= 1 && id <= entries) {
    DosFile f;
    uint32_t v = static_cast<uint32_t>(offset);
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    ptrErr = DosOpen(pointerPath, kDosReadWrite, f);
    if (!ptrErr) ptrErr = DosSeek(f, static_cast<int64_t>(id - 1) * 4);
    if (!ptrErr) ptrErr = DosWrite(f, b, 4);
    if (!ptrErr) ptrErr = DosFlush(f);
    if (int closeErr = DosClose(f); !ptrErr) ptrErr = closeErr;
  }
  int openErr = OpenRecordFiles(pointerPath, answerPath);
  return err ? err : ptrErr ? ptrErr : openErr;
}

int WritePointerEntry(int32_t id, int32_t offset) {
  if (!gFiles.open) return 6;
  if (id < 1 || id > gFiles.entries + 1) return kReadError;
  unsigned char b[kPointerEntryBytes];
  EncodePointerEntry(offset, b);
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
