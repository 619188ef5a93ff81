#include "entry/record_search.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/definition.h"
#include "core/pointer_entry.h"
#include "core/record_store.h"
#include "core/separator_rule.h"
#include "platform/dos_files.h"
#include "platform/work_threads.h"
#include "ui/bottom_row_note.h"
#include "platform/sjis.h"
#include "ui/console.h"
#include "ui/input_field.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

constexpr size_t kAnswerCut = 255;
constexpr size_t kWindowBytes = 256 << 10;  // longer than any record line (512 items of 255 bytes)
constexpr int kWindowCount = 4;
constexpr size_t kPointerBlock = 16384;     // entries of NAME.PTR read at once

// A text found inside the answer, not starting on the second byte of a character.
bool Contains(std::string_view answer, std::string_view text) {
  if (text.empty()) return true;
  for (size_t from = 0; from + text.size() <= answer.size();) {
    const void* hit = memmem(answer.data() + from, answer.size() - from, text.data(), text.size());
    if (!hit) return false;
    size_t p = static_cast<const char*>(hit) - answer.data();
    if (!sjis::IsSecondByte(answer.data(), 0, p)) return true;
    from = p + 1;
  }
  return false;
}

// What the scan of one record line looks for.
struct ScanRule {
  char separator;
  char lineEnd;   // CR, or LF when CR divides the items
  int32_t item;
  bool byChars;   // the separator can be a second byte: it divides only where a character starts
};

// Where the scan of a record line stands: separators still to pass before the
// answer begins, and where it began.
struct ScanPlace {
  int32_t toPass;
  size_t start;
};

// One byte that is the separator or the line's end, at pos. True when the answer
// is complete.
inline bool ScanStep(const char* p, size_t pos, bool lineEnd, ScanPlace& at, std::string_view& answer) {
  if (lineEnd) {
    answer = at.toPass > 0 ? std::string_view() : std::string_view(p + at.start, pos - at.start);
    return true;
  }
  if (at.toPass > 0) {
    if (--at.toPass == 0) at.start = pos + 1;
    return false;
  }
  answer = std::string_view(p + at.start, pos - at.start);
  return true;
}

// The answer to the item in the record line that starts at p, in one pass that
// stops at the item's end. False when the bytes run out first. A line with fewer
// separators has no such answer and reads as empty, as the entry screen shows it:
// the scan stops at the line's end rather than run on into the next line.
bool AnswerIn(const char* p, size_t avail, const ScanRule& rule, std::string_view& answer) {
  ScanPlace at{rule.item - 1, 0};
  size_t i = 0;
  if (rule.byChars) {
    // Character by character: a separator byte that is the second byte of a
    // character divides nothing; the line's end (CR) ends it all the same.
    while (i < avail) {
      const char c = p[i];
      if ((c == rule.lineEnd || c == rule.separator) && ScanStep(p, i, c == rule.lineEnd, at, answer)) return true;
      const bool pair = c != rule.separator && sjis::IsLead(static_cast<uint8_t>(c)) && i + 1 < avail &&
                        p[i + 1] != rule.lineEnd;
      i += pair ? 2 : 1;
    }
    answer = at.toPass > 0 ? std::string_view() : std::string_view(p + at.start, avail - at.start);
    return false;
  }
#if defined(__SSE2__)
  // Set bits of a 16-bit mask, without the library call that the generic
  // instruction set would make of __builtin_popcount.
  auto count = [](unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return static_cast<int32_t>((x + (x >> 8)) & 0x1Fu);
  };
  // Sixteen bytes at a time: most blocks hold only separators to be counted.
  const __m128i separators = _mm_set1_epi8(rule.separator), ends = _mm_set1_epi8(rule.lineEnd);
  for (; i + 16 <= avail; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned sepBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators)));
    unsigned endBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, ends)));
    if (endBits == 0) {
      int32_t n = count(sepBits);
      if (at.toPass > n) {
        at.toPass -= n;
        continue;
      }
    }
    for (unsigned bits = sepBits | endBits; bits != 0; bits &= bits - 1) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(bits));
      if (ScanStep(p, i + bit, (endBits >> bit) & 1, at, answer)) return true;
    }
  }
#endif
  for (; i < avail; ++i) {
    char c = p[i];
    if ((c == rule.lineEnd || c == rule.separator) && ScanStep(p, i, c == rule.lineEnd, at, answer)) return true;
  }
  answer = at.toPass > 0 ? std::string_view() : std::string_view(p + at.start, avail - at.start);
  return false;
}

// NAME.ANS seen through a few windows of bytes. Records written one after the
// other lie in the same window; the records that grew were appended at the end of
// the file in their own order and keep a window of their own, so that a scan in
// RecordId order reads every part of the file about once.
struct AnswerWindows {
  struct Window {
    std::vector<char> bytes;
    int64_t start = -1;
    size_t length = 0;
    uint64_t lastUse = 0;
  };
  DosFile file;
  int64_t fileSize = 0;
  Window windows[kWindowCount];
  uint64_t uses = 0;

  bool Holds(const Window& w, int64_t offset) const {
    return w.start >= 0 && offset >= w.start && offset < w.start + static_cast<int64_t>(w.length);
  }

  // False when the window ends before the answer does and the file goes on.
  bool AnswerInWindow(Window& w, int64_t offset, const ScanRule& rule, std::string_view& answer) {
    w.lastUse = ++uses;
    size_t from = static_cast<size_t>(offset - w.start);
    if (AnswerIn(w.bytes.data() + from, w.length - from, rule, answer)) return true;
    if (w.start + static_cast<int64_t>(w.length) < fileSize) return false;
    // A line cut off by the end of the file: reading the record drops the item
    // left without its end, so the entry screen shows it empty.
    answer = {};
    return true;
  }

  // The answer to the item in the record line at offset; at the end of a line
  // longer than a window, what there is.
  std::string_view AnswerAt(int64_t offset, const ScanRule& rule) {
    std::string_view answer;
    for (Window& w : windows)
      if (Holds(w, offset) && AnswerInWindow(w, offset, rule, answer)) return answer;
    Window* oldest = &windows[0];
    for (Window& w : windows)
      if (w.lastUse < oldest->lastUse) oldest = &w;
    Window& w = *oldest;
    if (w.bytes.empty()) w.bytes.resize(kWindowBytes);
    w.start = -1;
    size_t got = 0;
    if (DosSeek(file, offset) != 0 || DosRead(file, w.bytes.data(), w.bytes.size(), &got) != 0 || got == 0) return {};
    w.start = offset;
    w.length = got;
    AnswerInWindow(w, offset, rule, answer);
    return answer;
  }
};

// The answer to the item in the line at offset of a mapped NAME.ANS, as the
// windows above give it: a window at the line holds kWindowBytes of the file,
// so a line longer than that gives what its first window holds.
std::string_view MappedAnswer(const DosFileMap& answers, int64_t offset, const ScanRule& rule) {
  const size_t avail = static_cast<size_t>(std::min<int64_t>(kWindowBytes, answers.length - offset));
  std::string_view answer;
  if (AnswerIn(answers.bytes + offset, avail, rule, answer)) return answer;
  // A line cut off by the end of the file reads as empty.
  if (offset + static_cast<int64_t>(avail) >= answers.length) return {};
  return answer;
}

// Records a worker looks through in turn, at least: fewer, and handing them out
// costs more than the looking.
constexpr int64_t kLeastSearchChunk = 1024;

// The scan over the mapped files, its records shared out in chunks among the
// worker threads; the first match in RecordId order, as one scan finds it.
// Chunks after one that matched are not looked through.
int32_t FindInChunks(const DosFileMap& pointers, const DosFileMap& answers, const ScanRule& rule, int32_t start,
                     int32_t lastId, int method, const Text& text, double value, int workers) {
  const int64_t entries = pointers.length / static_cast<int64_t>(kPointerEntryBytes);
  const int64_t last = std::min<int64_t>(lastId, entries);
  const int64_t records = last - start + 1;
  if (records <= 0) return 0;
  const int64_t chunk = std::clamp<int64_t>(records / (int64_t{workers} * 4), kLeastSearchChunk, 65536);
  InOrderWork job;
  job.pieces = static_cast<int>((records + chunk - 1) / chunk);
  job.workers = std::min(workers, job.pieces);
  job.window = 2 * job.workers;
  std::vector<int32_t> hit(static_cast<size_t>(job.window), 0);
  std::atomic<int64_t> firstHit{INT64_MAX};
  job.work = [&](int piece, int slot, int) {
    hit[static_cast<size_t>(slot)] = 0;
    const int64_t from = start + piece * chunk, to = std::min(from + chunk, last + 1);
    if (from > firstHit.load(std::memory_order_relaxed)) return;
    for (int64_t id = from; id < to; ++id) {
      const int64_t offset = DecodePointerEntry(pointers.bytes + static_cast<size_t>(id - 1) * kPointerEntryBytes);
      if (offset < 0 || offset >= answers.length) continue;
      std::string_view answer = MappedAnswer(answers, offset, rule);
      if (answer.size() > kAnswerCut) answer = answer.substr(0, kAnswerCut);
      if (AnswerMatches(method, answer, text, value)) {
        hit[static_cast<size_t>(slot)] = static_cast<int32_t>(id);
        int64_t seen = firstHit.load(std::memory_order_relaxed);
        while (id < seen && !firstHit.compare_exchange_weak(seen, id)) {
        }
        return;
      }
    }
  };
  int32_t found = 0;
  job.take = [&](int, int slot) {
    found = hit[static_cast<size_t>(slot)];
    return found == 0;
  };
  RunInOrder(job);
  return found;
}

void PadField(int x, int y, const Text& text, size_t width) {
  Text shown = CutText(text, width);
  shown.resize(width, ' ');
  PutText(x, y, shown);
}

const Text kMethodChoices = "1含有 2一致 3先頭一致 4以上[数値] 5未満[数値]";

// ↑ CTRL+E ↓ CTRL+X SHIFT+RETURN, kept apart by 0xFF so that no two neighbouring
// key texts read as a third.
Text DialogExitKeys() {
  Text keys;
  for (const Text& k : {KeyText(kKeyUp), KeyText(5), KeyText(kKeyDown), KeyText(24), kShiftEnterKeyText})
    keys += k + '\xFF';
  return keys;
}

}  // namespace

double SearchValue(const Text& text) { return RealValue(text, 0); }

bool AnswerMatches(int method, std::string_view answer, const Text& text, double value) {
  switch (method) {
    case kSearchContains: return Contains(answer, text);
    case kSearchEquals: return answer == text;
    case kSearchBeginsWith: return answer.substr(0, text.size()) == text;
    case kSearchAtLeast: return RealValue(Text(answer), 1) >= value;
    case kSearchBelow: return RealValue(Text(answer), 1) < value;
    default: return false;
  }
}

int32_t FindRecord(const Text& pointerPath, const Text& answerPath, uint8_t separator, int32_t item,
                   int32_t start, int32_t lastId, int method, const Text& text) {
  if (item < 1) return 0;
  DosFile pointers;
  if (DosOpen(pointerPath, kDosRead, pointers) != 0) return -1;
  AnswerWindows answers;
  if (DosOpen(answerPath, kDosRead, answers.file) != 0) {
    DosClose(pointers);
    return -1;
  }
  answers.fileSize = DosFileSize(answers.file);
  const char sep = static_cast<char>(separator);
  // With CR between the items only the LF ends a line.
  const ScanRule rule{sep, sep == '\r' ? '\n' : '\r', item, SeparatorInCharacters(separator)};
  const double value = SearchValue(text);
  const int workers = WorkThreads();
  if (workers > 1 && int64_t{lastId} - start + 1 >= 2 * kLeastSearchChunk) {
    DosFileMap pointerMap, answerMap;
    if (DosMapFile(pointers, pointerMap) == 0 && DosMapFile(answers.file, answerMap) == 0 && answerMap.bytes &&
        pointerMap.bytes) {
      int32_t found = FindInChunks(pointerMap, answerMap, rule, start, lastId, method, text, value, workers);
      DosClose(pointers);
      DosClose(answers.file);
      return found;
    }
  }
  int32_t found = 0;
  std::vector<unsigned char> block(kPointerBlock * kPointerEntryBytes);
  int32_t id = start;
  if (DosSeek(pointers, static_cast<int64_t>(start - 1) * 4) != 0) id = lastId + 1;
  while (id <= lastId && found == 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(kPointerBlock, static_cast<int64_t>(lastId) - id + 1));
    size_t got = 0;
    DosRead(pointers, block.data(), want * kPointerEntryBytes, &got);
    size_t entries = got / kPointerEntryBytes;
    if (entries == 0) break;
    for (size_t k = 0; k < entries; ++k, ++id) {
      int64_t offset = DecodePointerEntry(&block[k * kPointerEntryBytes]);
      if (offset < 0 || offset >= answers.fileSize) continue;
      std::string_view answer = answers.AnswerAt(offset, rule);
      if (answer.size() > kAnswerCut) answer = answer.substr(0, kAnswerCut);
      if (AnswerMatches(method, answer, text, value)) {
        found = id;
        break;
      }
    }
  }
  DosClose(pointers);
  DosClose(answers.file);
  return found;
}

void SearchRecords(int32_t& recordId, const SearchSettings& settings, int32_t start, bool& found) {
  found = false;
  if (settings.item < 1 || settings.item > Definition.itemCount) return;
  if (start < 1 || start > recordCount || settings.text.empty()) return;
  int32_t id = FindRecord(FileSet.pointerPath, FileSet.answerPath, Definition.separator, settings.item, start,
                          recordCount, settings.method, settings.text);
  if (id < 0) return;
  if (id > 0) {
    recordId = id;
    found = true;
    return;
  }
  char mode = 'W';
  AskKey("みつかりません", mode);
  RepaintPanels();
}

void SearchDialog(int32_t& recordId, SearchSettings& settings, bool& found) {
  found = false;
  helpPage = kHelp11Search;
  CountRecords();
  SaveRect(15, 10, 70, 15);
  OpenWindow(15, 10, 70, 15, " データ検索 ", "", 1);
  PushPanel(15, 10, 70, 15);
  PutText(16, 11, "項 目 番 号  = ");
  PutText(16, 12, "検索 データ  = ");
  PutText(16, 13, "検索開始ＩＤ = ");
  PutText(16, 14, "検索方法 ");
  PadField(31, 11, IntToText(settings.item, 0), 10);
  PadField(31, 12, settings.text, 49);
  PadField(31, 13, IntToText(settings.startId, 0), 10);
  int shown = settings.method + 100;
  Text ignored;
  ListSelect(25, 14, kMethodChoices, shown, "", ignored);

  const Text exits = DialogExitKeys();
  int field = 1;
  bool search = false;
  for (;;) {
    Text keyResult;
    switch (field) {
      case 1:
        settings.item = IntValue(InputField(31, 11, IntToText(settings.item, 0), 10, 0, exits, keyResult), 0);
        PadField(31, 11, IntToText(settings.item, 0), 10);
        break;
      case 2:
        settings.text = InputField(31, 12, settings.text, 49, 0, exits, keyResult);
        break;
      case 3:
        settings.startId = IntValue(InputField(31, 13, IntToText(settings.startId, 0), 10, 0, exits, keyResult), 0);
        PadField(31, 13, IntToText(settings.startId, 0), 10);
        break;
      default: {
        int cur = settings.method;
        ListSelect(25, 14, kMethodChoices, cur, exits, keyResult);
        settings.method = cur;
        break;
      }
    }
    ClearBottomRowNote();
    Text key = keyResult.substr(0, 2);
    if (key == kEscKeyText) break;
    if ((key == kEnterKeyText && field == 4) || key == kShiftEnterKeyText) {
      int wrong = 0;
      Text reason;
      if (settings.item < 1 || settings.item > Definition.itemCount) {
        wrong = 1;
        reason = "項目番号は 1～" + IntToText(Definition.itemCount, 0) + " で指定して下さい。";
      } else if (settings.text.empty()) {
        wrong = 2;
        reason = "検索データを入れて下さい。";
      } else if (settings.startId < 1 || settings.startId > recordCount) {
        wrong = 3;
        reason = recordCount < 1 ? Text("データファイルが空っぽです。")
                                 : "検索開始ＩＤは 1～" + IntToText(recordCount, 0) + " で指定して下さい。";
      }
      if (wrong == 0) {
        search = true;
        break;
      }
      ShowBottomRowNote(reason);
      Beep(-30);
      field = wrong;
      continue;
    }
    if (key == KeyText(kKeyUp) || key == KeyText(5)) {
      if (field > 1) --field;
    } else if (field < 4) {
      ++field;
    }
  }
  if (search) SearchRecords(recordId, settings, settings.startId, found);
  PopPanel();
  RestoreRect();
  RepaintPanels();
}
