#include "ui/kanji_dictionary.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/host_files.h"
#include "platform/sjis.h"

namespace {

// One line of a dictionary: the reading and its candidates, held in gStore as
// Shift-JIS, the candidates each followed by "/" (0x2F is never a Shift-JIS trail
// byte, so the list splits safely).
struct Entry {
  uint32_t key, keyLen, candidates, candidatesLen;
};

std::vector<std::string> gFiles;
bool gLoaded = false;
std::string gStore;
std::vector<Entry> gPlain;     // okuri-nasi: the whole reading
std::vector<Entry> gOkurigana;  // okuri-ari: stem + the first letter of the okurigana

std::string_view KeyOf(const Entry& e) { return std::string_view(gStore).substr(e.key, e.keyLen); }

// The candidates of one line (after the reading): "/c1/c2;note/[く/c3/]/(lisp)/".
// Annotations go; the okurigana blocks repeat candidates of the line and go too;
// lisp expressions (computed candidates) cannot be offered as text.
Text CandidatesOf(std::string_view list) {
  Text out;
  size_t i = 0;
  bool inBlock = false;
  while (i < list.size()) {
    size_t slash = list.find('/', i);
    if (slash == std::string_view::npos) slash = list.size();
    std::string_view token = list.substr(i, slash - i);
    i = slash + 1;
    if (inBlock) {
      if (token == "]") inBlock = false;
      continue;
    }
    if (token.empty()) continue;
    if (token[0] == '[') {
      inBlock = true;
      continue;
    }
    if (token[0] == '(') continue;
    size_t semi = token.find(';');
    if (semi != std::string_view::npos) token = token.substr(0, semi);
    if (token.empty()) continue;
    Text sjis;
    if (!EucJpToShiftJis(std::string(token), sjis)) continue;
    out += sjis;
    out += '/';
  }
  return out;
}

// An okuri-ari reading is kana followed by one lower-case letter ("かk").
bool IsOkuriganaKey(std::string_view key) {
  size_t n = key.size();
  return n >= 3 && key[n - 1] >= 'a' && key[n - 1] <= 'z' && static_cast<uint8_t>(key[n - 2]) >= 0x80;
}

void LoadFile(const std::string& path) {
  std::string text;
  if (!ReadHostFile(path, text)) return;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0) continue;
    size_t slash = line.find('/', space);
    if (slash == std::string_view::npos) continue;
    Text key;
    if (!EucJpToShiftJis(std::string(line.substr(0, space)), key)) continue;
    Text candidates = CandidatesOf(line.substr(slash));
    if (candidates.empty()) continue;
    Entry e;
    e.key = static_cast<uint32_t>(gStore.size());
    e.keyLen = static_cast<uint32_t>(key.size());
    gStore += key;
    e.candidates = static_cast<uint32_t>(gStore.size());
    e.candidatesLen = static_cast<uint32_t>(candidates.size());
    gStore += candidates;
    (IsOkuriganaKey(key) ? gOkurigana : gPlain).push_back(e);
  }
}

// Candidates of every entry with the key, in the order of the files.
void Collect(const std::vector<Entry>& index, std::string_view key, std::vector<Text>& out) {
  struct KeyLess {
    bool operator()(const Entry& a, std::string_view b) const { return KeyOf(a) < b; }
    bool operator()(std::string_view a, const Entry& b) const { return a < KeyOf(b); }
  };
  auto range = std::equal_range(index.begin(), index.end(), key, KeyLess{});
  for (auto it = range.first; it != range.second; ++it) {
    std::string_view list = std::string_view(gStore).substr(it->candidates, it->candidatesLen);
    for (size_t i = 0; i < list.size();) {
      size_t slash = list.find('/', i);
      Text c(list.substr(i, slash - i));
      i = slash + 1;
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
}

// The letter SKK writes for the first kana of an okurigana, by the kana's place
// among ぁ … ん (0x829F … 0x82F1); 0 where none is used.
char OkuriganaLetter(uint16_t code) {
  static const char kLetters[] =
      "aaiiuueeoo" "kgkgkgkgkg" "szszszszsz" "tdtdttdtdtd" "nnnnn" "hbphbphbphbphbp" "mmmmm"
      "yyyyyy" "rrrrr" "ww" "ie" "wn";
  static_assert(sizeof kLetters - 1 == 0x82F1 - 0x829F + 1);
  if (code < 0x829F || code > 0x82F1) return 0;
  return kLetters[code - 0x829F];
}

// Okurigana hold no small kana but っ: a tail such as うきょう is the rest of a
// word (とうきょう), and 問 + うきょう would only fill the list.
bool HasSmallKana(const Text& kana) {
  for (size_t i = 0; i + 1 < kana.size(); i += sjis::IsLead(static_cast<uint8_t>(kana[i])) ? 2 : 1) {
    uint16_t c = static_cast<uint16_t>((static_cast<uint8_t>(kana[i]) << 8) | static_cast<uint8_t>(kana[i + 1]));
    switch (c) {
      case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:  // ぁ ぃ ぅ ぇ ぉ
      case 0x82E1: case 0x82E3: case 0x82E5: case 0x82EC:               // ゃ ゅ ょ ゎ
        return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

void UseDictionaryFiles(const std::vector<std::string>& hostPaths) {
  if (hostPaths == gFiles) return;  // the same files stay loaded
  gFiles = hostPaths;
  gLoaded = false;
  gStore.clear();
  gPlain.clear();
  gOkurigana.clear();
}

std::vector<std::string> DefaultDictionaryFiles() {
  for (const char* name : {"SKK-JISYO.L", "SKK-JISYO.ML", "SKK-JISYO.M", "SKK-JISYO.S", "SKK-JISYO"}) {
    std::string path = std::string("/usr/share/skk/") + name;
    if (IsHostFile(path)) return {path};
  }
  return {};
}

bool DictionaryFilesPresent() {
  return std::any_of(gFiles.begin(), gFiles.end(), IsHostFile);
}

bool LoadDictionary() {
  if (!gLoaded) {
    gLoaded = true;
    for (const std::string& f : gFiles) LoadFile(f);
    auto byKey = [](const Entry& a, const Entry& b) { return KeyOf(a) < KeyOf(b); };
    std::stable_sort(gPlain.begin(), gPlain.end(), byKey);
    std::stable_sort(gOkurigana.begin(), gOkurigana.end(), byKey);
  }
  return !gPlain.empty() || !gOkurigana.empty();
}

std::vector<Text> LookupReading(const Text& reading) {
  std::vector<Text> out;
  if (LoadDictionary()) Collect(gPlain, reading, out);
  return out;
}

std::vector<Text> ConversionCandidates(const Text& reading, size_t okuriganaAt) {
  std::vector<Text> out;
  auto add = [&out](const Text& c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  // The first kana of an okurigana as SKK writes it, 0 when it cannot start one
  // (a small kana in the tail: うきょう is the rest of a word, not okurigana).
  auto okuriganaLetter = [&reading](size_t at) -> char {
    if (at == 0 || at + 1 >= reading.size() || HasSmallKana(reading.substr(at))) return 0;
    return OkuriganaLetter(static_cast<uint16_t>((static_cast<uint8_t>(reading[at]) << 8) |
                                                 static_cast<uint8_t>(reading[at + 1])));
  };
  // The stem from..at with the okurigana from at on; what stands before the stem
  // stays kana. False when the dictionary has no such stem.
  auto addSplit = [&](size_t from, size_t at) {
    char letter = okuriganaLetter(at);
    if (letter == 0 || from >= at) return false;
    std::vector<Text> stems;
    Collect(gOkurigana, reading.substr(from, at - from) + letter, stems);
    for (const Text& s : stems) add(reading.substr(0, from) + s + reading.substr(at));
    return !stems.empty();
  };
  if (!LoadDictionary()) return out;
  // Character boundaries of the reading.
  std::vector<size_t> starts;
  for (size_t i = 0; i < reading.size(); i += sjis::IsLead(static_cast<uint8_t>(reading[i])) ? 2 : 1)
    starts.push_back(i);
  const size_t chars = starts.size();
  // The okurigana the typist marked: the longest stem that ends at the mark. Kana
  // typed before the word (a particle after the word committed before) stay kana.
  if (okuriganaAt != 0 && std::find(starts.begin(), starts.end(), okuriganaAt) != starts.end())
    for (size_t from : starts)
      if (from >= okuriganaAt || addSplit(from, okuriganaAt)) break;
  // One word the dictionary knows as it stands: the whole reading, else its longest
  // tail (は + がっこう: the particle stays kana) or its longest head (がっこう + に),
  // whichever holds more of the reading; on a tie the tail comes first.
  size_t tail = chars, head = 0;  // the tail from starts[tail], the head up to starts[head]
  std::vector<Text> tailWords, headWords;
  for (size_t k = 0; k < chars && tailWords.empty(); ++k)
    if (!(tailWords = LookupReading(reading.substr(starts[k]))).empty()) tail = k;
  for (size_t k = chars - 1; tail > 0 && k >= 1 && headWords.empty(); --k)
    if (!(headWords = LookupReading(reading.substr(0, starts[k]))).empty()) head = k;
  const size_t tailChars = chars - tail;
  auto addTail = [&] {
    for (const Text& w : tailWords) add(reading.substr(0, tail < chars ? starts[tail] : 0) + w);
  };
  auto addHead = [&] {
    for (const Text& w : headWords) add(w + reading.substr(starts[head]));
  };
  if (tailChars >= head) {
    addTail();
    if (head == tailChars) addHead();
  } else {
    addHead();
  }
  // Okurigana of one to four kana after a stem of at least one, over the whole
  // reading: verbs typed without the mark (かいた: 書 + いた from the entry かi).
  for (size_t stem = chars - 1; chars >= 2 && stem >= 1 && stem + 4 >= chars; --stem) addSplit(0, starts[stem]);
  return out;
}

bool EucJpToShiftJis(const std::string& euc, Text& sjis) {
  sjis.clear();
  for (size_t i = 0; i < euc.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(euc[i]);
    if (b < 0x80) {
      sjis += static_cast<char>(b);
      continue;
    }
    uint8_t next = i + 1 < euc.size() ? static_cast<uint8_t>(euc[i + 1]) : 0;
    if (b == 0x8E && next >= 0xA1 && next <= 0xDF) {  // half-width katakana
      sjis += static_cast<char>(next);
      ++i;
      continue;
    }
    if (b < 0xA1 || b > 0xFE || next < 0xA1 || next > 0xFE) return false;  // JIS X 0212 or broken
    // Rows 1-8, 13 (NEC specials) and 16-84 are JIS X 0208 (as CP932 has them);
    // the rest belongs to JIS X 0213 or to user characters, which would come out
    // as other characters.
    int row = b - 0xA0;
    if (!((row >= 1 && row <= 8) || row == 13 || (row >= 16 && row <= 84))) return false;
    uint16_t code = sjis::FromJis(static_cast<uint16_t>(((b & 0x7F) << 8) | (next & 0x7F)));
    uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code & 0xFF);
    if (sjis::ToUnicode(lead, trail) == 0) return false;
    sjis += static_cast<char>(lead);
    sjis += static_cast<char>(trail);
    ++i;
  }
  return true;
}
