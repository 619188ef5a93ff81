#include "tabulate/cross_records.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/definition.h"
#include "core/pointer_entry.h"
#include "core/record_store.h"
#include "core/separator_rule.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"

namespace {

// NAME.ANS is read in aligned blocks kept in a few slots: the records of a scan
// mostly follow each other through the file, while those rewritten since they
// were first entered live at its end; two streams, each with its own slots.
constexpr size_t kBlockBytes = 256 * 1024;
constexpr int kBlockSlots = 8;
constexpr int32_t kPointerWindow = 64 * 1024;   // entries of NAME.PTR read at once
constexpr int kReadError = 100;                 // DOS: read past the end / read fault

struct AnswerBlock {
  int64_t start = -1;   // -1: the slot holds nothing
  size_t length = 0;
  uint64_t lastUse = 0;
  std::vector<char> bytes;
};

struct ItemReader {
  bool open = false;
  bool viaStore = false;   // CR separator: the record store reads the lines
  RecordView view;
  DosFile pointer, answer;
  int32_t entries = 0;
  std::vector<unsigned char> pointerBytes;
  int32_t pointerFirst = 0, pointerCount = 0;
  DosFileMap map;           // NAME.ANS where it can be mapped; else the blocks
  AnswerBlock block[kBlockSlots];
  int recent = 0;          // the slot of the last span
  uint64_t uses = 0;
  char separator = ',';
  bool byChars = false;    // the separator can be a second byte: it divides only where a character starts
  std::vector<uint8_t> wanted;   // by item
  std::vector<int> items;
  int lastItem = 0;
};

ItemReader gReader;
bool gBlocksOnly = false;   // tests: the blocks even where the file can be mapped

// Where the block that holds pos sits, read in when no slot has it.
int BlockOf(int64_t pos, AnswerBlock*& out) {
  const int64_t start = pos / static_cast<int64_t>(kBlockBytes) * static_cast<int64_t>(kBlockBytes);
  AnswerBlock* b = &gReader.block[gReader.recent];
  if (b->start != start) {
    int victim = 0;
    b = nullptr;
    for (int s = 0; s < kBlockSlots; ++s) {
      if (gReader.block[s].start == start) {
        b = &gReader.block[s];
        gReader.recent = s;
        break;
      }
      if (gReader.block[s].lastUse < gReader.block[victim].lastUse) victim = s;
    }
    if (!b) {
      b = &gReader.block[victim];
      gReader.recent = victim;
      if (b->bytes.empty()) b->bytes.resize(kBlockBytes);
      b->start = -1;
      size_t got = 0;
      int err = DosSeek(gReader.answer, start);
      if (!err) err = DosRead(gReader.answer, b->bytes.data(), kBlockBytes, &got);
      if (err) return err;
      b->start = start;
      b->length = got;
    }
  }
  b->lastUse = ++gReader.uses;
  out = b;
  return 0;
}

// The bytes from pos to the end of the mapping or of its block; avail 0 at the
// end of the file.
int Span(int64_t pos, const char*& p, size_t& avail) {
  if (gReader.map.bytes) {
    avail = pos < gReader.map.length ? static_cast<size_t>(gReader.map.length - pos) : 0;
    p = gReader.map.bytes + (avail ? pos : 0);
    return 0;
  }
  AnswerBlock* b;
  if (int err = BlockOf(pos, b)) return err;
  size_t rel = static_cast<size_t>(pos - b->start);
  avail = rel < b->length ? b->length - rel : 0;
  p = b->bytes.data() + rel;
  return 0;
}

int PointerOf(int32_t id, int32_t& offset) {
  if (id < 1 || id > gReader.entries) return kReadError;
  const int32_t k = id - 1;
  if (k < gReader.pointerFirst || k >= gReader.pointerFirst + gReader.pointerCount) {
    gReader.pointerCount = 0;
    int32_t count = std::min(kPointerWindow, gReader.entries - k);
    if (gReader.pointerBytes.empty()) gReader.pointerBytes.resize(static_cast<size_t>(kPointerWindow) * 4);
    size_t got = 0;
    int err = DosSeek(gReader.pointer, static_cast<int64_t>(k) * 4);
    if (!err) err = DosRead(gReader.pointer, gReader.pointerBytes.data(), static_cast<size_t>(count) * 4, &got);
    if (err) return err;
    gReader.pointerFirst = k;
    gReader.pointerCount = static_cast<int32_t>(got / 4);
    if (gReader.pointerCount == 0) return kReadError;
  }
  offset = DecodePointerEntry(&gReader.pointerBytes[static_cast<size_t>(k - gReader.pointerFirst) * 4]);
  return 0;
}

// The first byte of [q, end) that ends an item (the separator or CR), or end.
// Sixteen bytes are looked at in one step where the processor allows it: most
// items are short, and the scan walks every byte before the last wanted item.
inline const char* NextStop(const char* q, const char* end, char sep) {
#ifdef __SSE2__
  const __m128i s = _mm_set1_epi8(sep), cr = _mm_set1_epi8('\r');
  for (; end - q >= 16; q += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, s), _mm_cmpeq_epi8(v, cr)));
    if (m) return q + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  while (q < end && *q != sep && *q != '\r') ++q;
  return q;
}

void EmptyFrom(int item, std::vector<Text>& values) {
  for (int i : gReader.items)
    if (i >= item) values[static_cast<size_t>(i)].clear();
}

}  // namespace

int OpenItemReader() {
  CloseItemReader();
  gReader.separator = static_cast<char>(Definition.separator);
  gReader.viaStore = gReader.separator == '\r';
  gReader.byChars = SeparatorInCharacters(Definition.separator);
  gReader.open = true;
  if (gReader.viaStore) return 0;
  if (int err = DosOpen(FileSet.pointerPath, kDosRead, gReader.pointer)) {
    gReader.open = false;
    return err;
  }
  if (int err = DosOpen(FileSet.answerPath, kDosRead, gReader.answer)) {
    DosClose(gReader.pointer);
    gReader.open = false;
    return err;
  }
  int64_t size = DosFileSize(gReader.pointer);
  gReader.entries = static_cast<int32_t>(std::clamp<int64_t>(size / 4, 0, INT32_MAX));
  gReader.pointerFirst = gReader.pointerCount = 0;
  for (AnswerBlock& b : gReader.block) {
    b.start = -1;
    b.lastUse = 0;
  }
  gReader.uses = 0;
  // The blocks serve where the file cannot be mapped (or is empty).
  if (gBlocksOnly || DosMapFile(gReader.answer, gReader.map) != 0) DosUnmapFile(gReader.map);
  return 0;
}

void CloseItemReader() {
  if (!gReader.open) return;
  gReader.open = false;
  if (gReader.viaStore) return;
  DosUnmapFile(gReader.map);
  DosClose(gReader.pointer);
  DosClose(gReader.answer);
  // The blocks are a few megabytes: they go with the run.
  for (AnswerBlock& b : gReader.block) {
    std::vector<char>().swap(b.bytes);
    b.start = -1;
  }
  std::vector<unsigned char>().swap(gReader.pointerBytes);
}

void SetItemReaderBlocks(bool blocksOnly) { gBlocksOnly = blocksOnly; }

void SetReaderItems(const std::vector<int>& items) {
  gReader.items = items;
  gReader.wanted.assign(static_cast<size_t>(Definition.itemCount) + 2, 0);
  gReader.lastItem = 0;
  for (int i : items) {
    gReader.wanted[static_cast<size_t>(i)] = 1;
    gReader.lastItem = std::max(gReader.lastItem, i);
  }
}

void ReadRecordItems(int32_t id, std::vector<Text>& values, int& status) {
  status = 0;
  if (gReader.viaStore) {
    int32_t length;
    ReadRecordView(id, gReader.view, length, status);
    for (int i : gReader.items) values[static_cast<size_t>(i)].assign(gReader.view.item[i]);
    return;
  }
  int32_t offset = 0;
  if (int err = PointerOf(id, offset)) status = err;
  const char* p = nullptr;
  size_t avail = 0;
  if (!status && offset < 0) {
    status = 1;
  } else if (!status && offset > 0) {
    int err = Span(offset - 1, p, avail);
    if (err) status = err;
    else if (avail == 0 || *p != '\n') status = 1;
  }
  if (status) {
    EmptyFrom(1, values);
    return;
  }
  const char sep = gReader.separator;
  const bool byChars = gReader.byChars;
  bool trailFirst = false;   // byChars: the first byte of the next span is the second byte of a character
  int item = 1;
  Text* value = gReader.wanted[1] ? &values[1] : nullptr;
  if (value) value->clear();
  for (int64_t pos = offset;;) {
    if (int err = Span(pos, p, avail)) {
      status = err;
      EmptyFrom(item, values);
      return;
    }
    if (avail == 0) {
      EmptyFrom(item, values);  // the end of the file: the item in hand is dropped
      return;
    }
    const char* end = p + avail;
    size_t charStart = trailFirst ? 1 : 0;   // byChars: a byte of the span known to start a character
    for (const char* q = p; q < end;) {
      const char* run = q;
      q = NextStop(q, end, sep);
      if (byChars) {
        // A separator byte that is the second byte of a character divides nothing.
        // Before charStart: the span's first byte, the second of a character begun in the last span.
        while (q < end && *q == sep &&
               (static_cast<size_t>(q - p) < charStart || sjis::IsSecondByte(p, charStart, static_cast<size_t>(q - p))))
          q = NextStop(q + 1, end, sep);
        if (q < end) charStart = static_cast<size_t>(q - p) + 1;
        else trailFirst = avail > charStart && sjis::IsLead(static_cast<uint8_t>(p[avail - 1])) &&
                          !sjis::IsSecondByte(p, charStart, avail - 1);
      }
      // At most 256 bytes are kept, so that the cut below leaves 255 whole
      // characters as the record buffer's chains would.
      if (value && value->size() < 256) value->append(run, std::min<size_t>(static_cast<size_t>(q - run), 256 - value->size()));
      if (q == end) break;
      const bool lineEnd = *q++ == '\r';
      if (value && value->size() > 255) *value = CutText(*value, 255);
      if (lineEnd) {
        EmptyFrom(item + 1, values);
        return;
      }
      if (++item > gReader.lastItem) return;
      value = gReader.wanted[static_cast<size_t>(item)] ? &values[static_cast<size_t>(item)] : nullptr;
      if (value) value->clear();
    }
    pos += static_cast<int64_t>(avail);
  }
}
