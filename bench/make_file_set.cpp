// make_file_set: writes a questionnaire file set (NAME.DSN, NAME.ANS, NAME.PTR)
// with made-up answers, for the examples and for timing the record store on big
// files. The same arguments always give the same bytes: the random numbers come
// from our own generator, not from the library's distributions, whose results
// differ between library versions.
//
//   make_file_set [options] STEM        writes STEM.DSN, STEM.ANS and STEM.PTR
//     --design sample      the sample questionnaire of the examples (12 items)
//     --design KINDS       a generated design: item kinds, comma-separated, repeated
//                          over the items: single multi rank age amount text
//     --items N            items of a generated design (default 20)
//     --records N          records (default 300)
//     --seed N             (default 1)
//     --garbage F          share of records whose first line was abandoned: the old
//                          line stays with the garbage mark, the record lives in a
//                          line at the end of the file (default 0.05)
//     --cushion N          asterisks after the last item (default 5)
//     --separator C        the byte between items (default ",")
//
// The files are Shift-JIS, as tavro reads them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/pointer_entry.h"

namespace {

// splitmix64: small, fast, and the same everywhere.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int perMillion) { return Below(1000000) < perMillion; }
};

enum Kind { kSingle, kMulti, kRank, kAge, kAmount, kText };

struct Item {
  std::string name;
  std::string rule;
  Kind kind;
  int codes;  // choices of a single, multiple or ranking item
};

std::string Rule(bool sound, char type, const std::string& allowed, const std::string& jumps, int flags) {
  std::string r = "\x01";
  r += sound ? 'B' : ' ';
  r += '\x02';
  r += type;
  r += '\x06' + allowed + '\x07';
  r += '\x08' + jumps + '\x09';
  if (flags >= 0) {
    r += '\x0A';
    r += static_cast<char>('0' + flags);
  }
  return r;
}

std::string Digits(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += static_cast<char>('0' + i);
  return s;
}

const char* const kReasons[] = {
    "料金が高い", "使う機会が減った", "他のサービスに乗り換える", "操作が分かりにくい", "サポートの対応が遅い",
};
const char* const kComments[] = {
    "とても便利に使っています。",
    "料金プランをもう少し分かりやすくしてほしい。",
    "スマートフォンからの操作が快適になりました。",
    "問い合わせの返事が早くて助かりました。",
    "夜間にもっとつながりやすくしてほしいです。",
    "特になし",
    "家族にも勧めています。",
    "画面の文字が小さくて読みにくい。",
    "新しい機能に期待しています。",
    "ポイント制度を充実させてほしい。",
};

// The sample questionnaire. Item 10 sends answers 1 and 2 past the reason for
// stopping (item 11) to item 12.
std::vector<Item> SampleItems() {
  const std::string num = "0123456789";
  return {
      {"性別", Rule(true, 'N', "12", "", -1), kSingle, 2},
      {"年齢", Rule(false, 'N', num, "", -1), kAge, 0},
      {"職業", Rule(false, 'N', Digits(6), "", -1), kSingle, 6},
      {"居住地域", Rule(false, 'N', Digits(8), "", -1), kSingle, 8},
      {"利用サービス(複数)", Rule(false, 'N', Digits(8), "", -1), kMulti, 8},
      {"満足度", Rule(false, 'N', Digits(5), "", -1), kSingle, 5},
      {"重視点の順位", Rule(false, 'N', Digits(5), "", -1), kRank, 5},
      {"月額利用金額", Rule(false, 'N', num, "", -1), kAmount, 0},
      {"利用頻度", Rule(false, 'N', Digits(4), "", -1), kSingle, 4},
      {"今後の利用", Rule(false, 'N', "123", "12:12", -1), kSingle, 3},
      {"やめる理由", Rule(false, 'R', "", "", 1), kText, 0},
      {"ご意見・ご感想", Rule(false, 'R', "", "", 1), kText, 0},
  };
}

bool GeneratedItems(const std::string& kinds, int count, std::vector<Item>& items) {
  std::vector<Kind> cycle;
  size_t start = 0;
  while (start <= kinds.size()) {
    size_t comma = kinds.find(',', start);
    std::string k = kinds.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (k == "single") cycle.push_back(kSingle);
    else if (k == "multi") cycle.push_back(kMulti);
    else if (k == "rank") cycle.push_back(kRank);
    else if (k == "age") cycle.push_back(kAge);
    else if (k == "amount") cycle.push_back(kAmount);
    else if (k == "text") cycle.push_back(kText);
    else {
      std::fprintf(stderr, "make_file_set: unknown item kind \"%s\"\n", k.c_str());
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (int i = 1; i <= count; ++i) {
    Kind kind = cycle[static_cast<size_t>(i - 1) % cycle.size()];
    int codes = kind == kMulti ? 9 : 5;
    std::string allowed = kind == kText ? "" : kind == kAge || kind == kAmount ? "0123456789" : Digits(codes);
    items.push_back({"問" + std::to_string(i), Rule(i == 1, kind == kText ? 'R' : 'N', allowed, "", -1), kind, codes});
  }
  return true;
}

std::string Answer(const Item& item, Random& r) {
  switch (item.kind) {
    case kSingle: return std::to_string(r.Between(1, item.codes));
    case kMulti: {
      std::string s;
      for (int c = 1; c <= item.codes; ++c)
        if (r.Chance(300000)) s += static_cast<char>('0' + c);
      return s.empty() ? std::to_string(r.Between(1, item.codes)) : s;
    }
    case kRank: {
      std::string pool = Digits(item.codes), s;
      int n = r.Between(3, 4);
      for (int k = 0; k < n && !pool.empty(); ++k) {
        size_t at = static_cast<size_t>(r.Below(static_cast<int>(pool.size())));
        s += pool[at];
        pool.erase(at, 1);
      }
      return s;
    }
    case kAge: return std::to_string(r.Between(18, 40) + r.Between(0, 39));
    case kAmount: return r.Chance(80000) ? "0" : std::to_string(r.Between(5, 200) * 100);
    case kText: {
      if (r.Chance(450000)) return "";
      return kComments[r.Below(static_cast<int>(sizeof kComments / sizeof kComments[0]))];
    }
  }
  return "";
}

// One record of the sample: answers that hang together a little (low
// satisfaction makes stopping likelier, the reason only after "3" at item 10).
std::vector<std::string> SampleRecord(const std::vector<Item>& items, Random& r) {
  std::vector<std::string> v;
  for (const Item& item : items) v.push_back(Answer(item, r));
  int satisfaction = r.Chance(150000) ? r.Between(1, 2) : r.Between(3, 5);
  v[5] = std::to_string(satisfaction);
  int intent = satisfaction <= 2 ? (r.Chance(600000) ? 3 : r.Between(1, 2)) : (r.Chance(80000) ? 3 : r.Between(1, 2));
  v[9] = std::to_string(intent);
  v[10] = intent == 3 ? kReasons[r.Below(static_cast<int>(sizeof kReasons / sizeof kReasons[0]))] : "";
  if (r.Chance(10000)) v[0] = "";  // an unanswered question now and then
  return v;
}

std::string Line(const std::vector<std::string>& values, char separator, int cushion) {
  std::string line;
  for (const std::string& v : values) {
    line += v;
    line += separator;
  }
  line.append(static_cast<size_t>(cushion), '*');
  line += "\r\n";
  return line;
}

void Usage() {
  std::fprintf(stderr,
               "usage: make_file_set [--design sample|KINDS] [--items N] [--records N] [--seed N]\n"
               "                     [--garbage F] [--cushion N] [--separator C] STEM\n"
               "  KINDS: comma-separated item kinds: single multi rank age amount text\n");
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_file_set: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string design = "sample", stem;
  long items = 20, records = 300, cushion = 5;
  uint64_t seed = 1;
  double garbage = 0.05;
  char separator = ',';
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--design" && hasValue) design = argv[++i];
    else if (a == "--items" && hasValue) items = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--records" && hasValue) records = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--garbage" && hasValue) garbage = std::strtod(argv[++i], nullptr);
    else if (a == "--cushion" && hasValue) cushion = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--separator" && hasValue) separator = argv[++i][0];
    else if (!a.empty() && a[0] != '-' && stem.empty()) stem = a;
    else {
      Usage();
      return 2;
    }
  }
  if (stem.empty() || items < 1 || items > 512 || records < 0 || cushion < 0 || cushion > 255 || garbage < 0 ||
      garbage > 1 || separator == '\0' || separator == '\n' || separator == '*') {
    Usage();
    return 2;
  }

  std::vector<Item> list;
  std::string title;
  if (design == "sample") {
    list = SampleItems();
    title = "サービス利用アンケート（サンプル）";
  } else {
    if (!GeneratedItems(design, static_cast<int>(items), list)) return 2;
    title = "生成データ " + std::to_string(records) + "件 " + std::to_string(list.size()) + "項目";
  }

  Random r{seed};
  const int garbagePerMillion = static_cast<int>(garbage * 1000000 + 0.5);
  std::string ans, ptr;
  std::vector<int64_t> offsets(static_cast<size_t>(records), 0);
  std::vector<std::pair<long, std::string>> moved;  // records that live at the end
  for (long id = 0; id < records; ++id) {
    std::vector<std::string> values;
    if (design == "sample") values = SampleRecord(list, r);
    else
      for (const Item& item : list) values.push_back(Answer(item, r));
    for (const std::string& v : values) {
      if (v.find(separator) != std::string::npos || v.find('\r') != std::string::npos) {
        std::fprintf(stderr, "make_file_set: the separator occurs in the answer \"%s\"; choose another\n",
                     v.c_str());
        return 2;
      }
    }
    // Some records were rewritten in place with a shorter answer: a longer cushion.
    int extra = r.Chance(100000) ? r.Between(1, 4) : 0;
    std::string line = Line(values, separator, static_cast<int>(cushion) + extra);
    if (r.Chance(garbagePerMillion)) {
      // The record grew past its cushion: its first version stays as garbage here.
      // Its first version was shorter: no free text yet, one code of each list.
      std::vector<std::string> first = values;
      for (size_t k = 0; k < first.size(); ++k) {
        if (list[k].kind == kText) first[k].clear();
        else if (list[k].kind == kMulti || list[k].kind == kRank) first[k].resize(1);
      }
      std::string old = Line(first, separator, static_cast<int>(cushion));
      if (old.size() >= 7) old.replace(0, 4, "\xBA\xDE\xD0\x24");  // at least 5 bytes up to its CR
      ans += old;
      moved.emplace_back(id, Line(values, separator, static_cast<int>(cushion)));
      continue;
    }
    offsets[static_cast<size_t>(id)] = static_cast<int64_t>(ans.size());
    ans += line;
  }
  for (auto& [id, line] : moved) {
    offsets[static_cast<size_t>(id)] = static_cast<int64_t>(ans.size());
    ans += line;
  }
  if (static_cast<int64_t>(ans.size()) > INT32_MAX) {
    std::fprintf(stderr, "make_file_set: the answer file would pass 2 GiB, beyond NAME.PTR's offsets\n");
    return 2;
  }
  for (int64_t o : offsets) AppendPointerEntry(ptr, static_cast<int32_t>(o));

  size_t width = 0;
  for (const Item& item : list) width = std::max(width, item.name.size());
  std::string dsn = title + "\r\n" + std::to_string(list.size()) + "\r\n";
  for (const Item& item : list) dsn += item.name + "\r\n";
  for (const Item& item : list) dsn += item.rule + "\r\n";
  dsn += std::to_string((width + 1) % 256) + "\r\n25\r\n" + std::to_string(cushion) + "\r\n";
  dsn += separator;
  dsn += "\r\n\r\n\r\n";

  if (!WriteFile(stem + ".DSN", dsn) || !WriteFile(stem + ".ANS", ans) || !WriteFile(stem + ".PTR", ptr)) return 1;
  std::printf("%s: %ld records, %zu items, %zu abandoned lines, %zu bytes of answers\n", stem.c_str(), records,
              list.size(), moved.size(), ans.size());
  return 0;
}
