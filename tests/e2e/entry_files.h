// The files a data entry run starts from: a hand-written NAME.DSN, its NAME.ANS
// and NAME.PTR in the working folder, and prog/TAVRO.DEF naming the design as the
// target.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"

struct EntryItem {
  std::string name;   // Shift-JIS
  std::string rule;
};

// A rule line: sound ("B" or blank), input type, allowed characters, jumps.
inline std::string RuleLine(char sound = ' ', char type = 'N', const std::string& allowed = "",
                            const std::string& jumps = "") {
  return std::string("\x01") + sound + "\x02" + type + "\x06" + allowed + "\x07\x08" + jumps + "\x09";
}

class EntryRun : public E2eTest {
 protected:
  struct Layout {
    int nameWidth = 5;
    int rows = 25;
    int cushion = 5;
    char separator = ',';
    int background = 1;
  };

  void Design(const std::vector<EntryItem>& items, const Layout& l) {
    std::string d = "Test survey\r\n" + std::to_string(items.size()) + "\r\n";
    for (const EntryItem& i : items) d += i.name + "\r\n";
    for (const EntryItem& i : items) d += i.rule + "\r\n";
    d += std::to_string(l.nameWidth) + "\r\n" + std::to_string(l.rows) + "\r\n" + std::to_string(l.cushion) +
         "\r\n" + std::string(1, l.separator) + "\r\n\r\n\r\n";
    WriteFile("work/SURVEY.DSN", d);
    WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\SURVEY.DSN\r\n5\r\n\r\n" + std::to_string(l.background) + "\r\n" +
                                    std::string(1, l.separator) + "\r\n");
    if (!Exists("work/SURVEY.ANS")) Records({});
  }
  void Design(const std::vector<EntryItem>& items) { Design(items, Layout{}); }

  // Items named Q1 .. Qn with plain rules.
  static std::vector<EntryItem> PlainItems(int n) {
    std::vector<EntryItem> items;
    for (int i = 1; i <= n; ++i) items.push_back({"Q" + std::to_string(i), RuleLine()});
    return items;
  }

  // NAME.ANS of the lines (each with its CR LF) and NAME.PTR pointing at them.
  void Records(const std::vector<std::string>& lines) {
    std::string ans;
    std::vector<int32_t> offsets;
    for (const std::string& l : lines) {
      offsets.push_back(static_cast<int32_t>(ans.size()));
      ans += l;
    }
    WriteFile("work/SURVEY.ANS", ans);
    WriteFile("work/SURVEY.PTR", PointerBytes(offsets));
  }

  static std::string PointerBytes(const std::vector<int32_t>& offsets) {
    std::string s(offsets.size() * 4, '\0');
    if (!offsets.empty()) std::memcpy(s.data(), offsets.data(), s.size());
    return s;
  }
  std::vector<int32_t> Pointers() const {
    std::string p = ReadFile("work/SURVEY.PTR");
    std::vector<int32_t> v(p.size() / 4);
    if (!v.empty()) std::memcpy(v.data(), p.data(), v.size() * 4);
    return v;
  }
  std::string Answers() const { return ReadFile("work/SURVEY.ANS"); }

  // The line of the record as NAME.PTR finds it, up to its CR LF.
  std::string LineOf(int32_t id) const {
    std::vector<int32_t> p = Pointers();
    if (id < 1 || id > static_cast<int32_t>(p.size())) return "(none)";
    std::string a = Answers();
    size_t end = a.find("\r\n", static_cast<size_t>(p[id - 1]));
    return a.substr(static_cast<size_t>(p[id - 1]), end == std::string::npos ? std::string::npos : end + 2 - p[id - 1]);
  }

  // "[ ID = n ]" of row 2 of the dump; -1 when the row has none.
  static int ShownId(const TavroRun& r, size_t dump) {
    std::string row = r.Row(dump, 2);
    size_t p = row.find("[ ID = ");
    return p == std::string::npos ? -1 : std::atoi(row.c_str() + p + 7);
  }
};
