// Small file sets written by hand for the maintenance tests: a design, its
// answer and pointer files, and a reader that gives the records back as the
// record store reads them. Texts are Shift-JIS bytes ("" literals).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Record = std::vector<std::string>;

// The rule line of a new item; flags >= 0 adds the CSV flag field.
inline std::string RuleLine(int flags = -1) {
  std::string r = "\x01 \x02N\x06\x07\x08\x09";
  if (flags >= 0) r += "\x0A" + std::to_string(flags);
  return r;
}

struct Design {
  std::string title = "テスト調査";
  std::vector<std::string> names;
  std::vector<std::string> rules;  // empty: RuleLine() for every item
  char separator = ',';
  int cushion = 5;
  std::string backupName, lastCsv;
};

inline std::string DesignFile(const Design& d) {
  std::string s = d.title + "\r\n" + std::to_string(d.names.size()) + "\r\n";
  size_t width = 0;
  for (const std::string& n : d.names) {
    s += n + "\r\n";
    width = std::max(width, n.size() + 1);
  }
  for (size_t i = 0; i < d.names.size(); ++i) s += (d.rules.empty() ? RuleLine() : d.rules[i]) + "\r\n";
  s += std::to_string(d.names.empty() ? 0 : width) + "\r\n25\r\n" + std::to_string(d.cushion) + "\r\n";
  s += std::string(1, d.separator) + "\r\n" + d.backupName + "\r\n" + d.lastCsv + "\r\n";
  return s;
}

inline std::string Entry(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

struct Answers {
  std::string ans, ptr;
};

// Record lines in RecordId order, each item followed by the separator, then the
// cushion and CR LF.
inline Answers AnswerFiles(const std::vector<Record>& records, char separator = ',', int cushion = 5) {
  Answers a;
  for (const Record& r : records) {
    a.ptr += Entry(static_cast<int32_t>(a.ans.size()));
    for (const std::string& v : r) a.ans += v + separator;
    a.ans += std::string(static_cast<size_t>(cushion), '*') + "\r\n";
  }
  return a;
}

// NAME.DEF naming D:\SAMPLE.DSN as the target; the work file in the program's
// folder (the empty line gives the default).
inline std::string EnvironmentFile(const std::string& target = "D:\\SAMPLE.DSN") {
  return "D:\\\r\n" + target + "\r\n5\r\n\r\n1\r\n,\r\n";
}

inline std::vector<int32_t> Pointers(const std::string& ptr) {
  std::vector<int32_t> out;
  for (size_t i = 0; i + 4 <= ptr.size(); i += 4) {
    uint32_t v = static_cast<uint8_t>(ptr[i]) | static_cast<uint32_t>(static_cast<uint8_t>(ptr[i + 1])) << 8 |
                 static_cast<uint32_t>(static_cast<uint8_t>(ptr[i + 2])) << 16 |
                 static_cast<uint32_t>(static_cast<uint8_t>(ptr[i + 3])) << 24;
    out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

// The items of every record as the record store reads them: the line at the
// pointer, divided at the separator into items items (the cushion dropped).
inline std::vector<Record> ReadBack(const std::string& ans, const std::string& ptr, int items, char separator = ',') {
  std::vector<Record> out;
  for (int32_t offset : Pointers(ptr)) {
    Record r(static_cast<size_t>(items));
    size_t end = ans.find('\r', static_cast<size_t>(offset));
    std::string line = ans.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset));
    size_t pos = 0;
    for (int i = 0; i < items && pos <= line.size(); ++i) {
      size_t sep = line.find(separator, pos);
      if (sep == std::string::npos) {
        r[static_cast<size_t>(i)] = line.substr(pos);
        break;
      }
      r[static_cast<size_t>(i)] = line.substr(pos, sep - pos);
      pos = sep + 1;
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace fixture
