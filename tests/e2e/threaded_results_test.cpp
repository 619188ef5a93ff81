// Every tabulation with THREADS=1 (record after record) and with THREADS=4 (in
// chunks over worker threads) over one file set: RESULT.TXT and RESULT.CSV the
// same bytes, for each simple method and for cross tabulation. The set makes the
// tables fill up while the chunks run: raw values and cells whose keys keep
// coming until well past the 198 entries and 999 cells, a text item with more
// than 50 distinct bytes, decimals whose sums round differently in another
// order, records moved to the end of the answer file.
#include <cstdint>
#include <cstdio>

#include "core/pointer_entry.h"
#include "e2e_support.h"

namespace {

std::string Backspaces(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<BS>";
  return s;
}

// Shift-JIS words ("" literals): their bytes make far more than 50 distinct ones.
const char* const kWords[] = {"東京", "大阪", "名古屋", "札幌", "福岡", "仙台", "広島", "神戸", "京都", "横浜",
                              "川崎", "千葉", "埼玉", "静岡", "浜松", "新潟", "金沢", "富山", "長野", "岐阜",
                              "奈良", "和歌山", "鳥取", "松江", "岡山", "山口", "徳島", "高松", "松山", "高知",
                              "佐賀", "長崎", "熊本", "大分", "宮崎", "鹿児島", "那覇", "青森", "盛岡", "秋田"};
constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

class ThreadedResultsRun : public E2eTest {
 protected:
  static constexpr int kRecords = 4000;

  // Seven items; every 13th record was rewritten longer and lives at the end of
  // NAME.ANS, its first line left behind as garbage.
  void WriteSurvey() {
    std::string dsn = "スレッド比較\r\n7\r\ncode\r\nword\r\nmulti\r\ntext\r\namount\r\nage\r\ntag\r\n";
    for (int i = 0; i < 7; ++i) dsn += "\x01 \x02N\x06\x07\x08\x09\r\n";
    WriteFile("work/TEST.DSN", dsn + "7\r\n25\r\n5\r\n,\r\n\r\n\r\n");

    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    std::vector<std::string> lines;
    for (int id = 1; id <= kRecords; ++id) {
      std::vector<std::string> v(7);
      v[0] = next(20) == 0 ? "" : std::to_string(1 + next(5));
      // New raw values keep coming: about one in fifteen records brings one.
      v[1] = "w" + std::to_string(id / 11 + next(4));
      if (next(50) == 0) v[1] = std::string(80, 'L') + std::to_string(next(3));   // cut to 72 bytes
      for (int d = 1; d <= 9; ++d)
        if (next(3) == 0) v[2] += static_cast<char>('0' + d);
      v[3] = next(10) == 0 ? "" : std::string(kWords[(id / 90 + next(3)) % kWordCount]) + kWords[next(kWordCount)];
      switch (next(8)) {
        case 0: v[4] = ""; break;
        case 1: v[4] = "x"; break;
        case 2: {
          char fraction[8];
          std::snprintf(fraction, sizeof fraction, "%06u", static_cast<unsigned>(next(1000000)));
          v[4] = std::to_string(next(100000)) + "." + fraction;
          break;
        }
        case 3: v[4] = "0." + std::to_string(1 + next(9)); break;
        case 4: v[4] = "987654." + std::to_string(10 + next(90)); break;
        default: v[4] = "-" + std::to_string(next(500)) + ".3"; break;
      }
      v[5] = std::to_string(18 + next(62));
      v[6] = next(7) == 0 ? "" : "n" + std::to_string(id / 17 + next(6));
      std::string line;
      for (const std::string& s : v) line += s + ",";
      lines.push_back(line + "*****\r\n");
    }
    std::string ans;
    std::vector<uint32_t> pointer(kRecords);
    std::vector<int> moved;
    for (int k = 0; k < kRecords; ++k) {
      if (k % 13 == 5) {
        ans += "\xBA\xDE\xD0\x24" "old,line,*****\r\n";
        moved.push_back(k);
      } else {
        pointer[static_cast<size_t>(k)] = static_cast<uint32_t>(ans.size());
        ans += lines[static_cast<size_t>(k)];
      }
    }
    for (size_t j = moved.size(); j-- > 0;) {
      pointer[static_cast<size_t>(moved[j])] = static_cast<uint32_t>(ans.size());
      ans += lines[static_cast<size_t>(moved[j])];
    }
    std::string ptr;
    for (uint32_t p : pointer) AppendPointerEntry(ptr, static_cast<int32_t>(p));
    WriteFile("work/TEST.ANS", ans);
    WriteFile("work/TEST.PTR", ptr);
    WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\TEST.DSN\r\n5\r\n\r\n1\r\n,\r\n");
  }

  // A simple tabulation of every item into D:\NAME (target 3 text, 2 CSV).
  static std::string Simple(const std::string& method, const std::string& target, const std::string& name) {
    return "S" + method + "<ENTER><ENTER>" + target + Backspaces(30) + "D:\\" + name + "<ENTER><F6><F10><ENTER>";
  }
  // A cross tabulation of the sets (item and method keys, F5 between sets).
  static std::string Cross(const std::string& sets, const std::string& target, const std::string& name) {
    return "C" + sets + "<F10><ENTER><ENTER>" + target + Backspaces(30) + "D:\\" + name + "<ENTER><ENTER>";
  }

  struct Job {
    std::string keys;   // with TARGET and NAME for the target and the file name
    std::string name;   // the file name without its extension
  };
  static std::vector<Job> Jobs() {
    const std::string crossSets =
        "2<ENTER>31<ENTER>3<F5>"                         // raw words by code: past 999 cells
        "3<ENTER>11<ENTER>2<F5>"                         // the digits of multi by the positions of code
        "1<ENTER>36<ENTER>410/5<ENTER>5<ENTER>51<F5>"    // code, age in classes, amount as the mean
        "4<ENTER>35<ENTER>52";                           // raw texts, amount as the mean (empty = 0)
    return {{"1", "M1"}, {"2", "M2"}, {"3", "M3"}, {"410/5<ENTER>", "M4"}, {"51", "M5"}, {"52", "M6"},
            {crossSets, "CR"}};
  }

  // Every job to both file targets with the thread count, in one run; the files
  // it wrote, by name.
  std::map<std::string, std::string> RunAll(int threads) {
    WriteFile("prog/TAVSET.INI", "THREADS=" + std::to_string(threads) + "\r\nPERCENT=1\r\nCHISQ=1\r\nCROSSPCT=RCT\r\n");
    std::string keys;
    for (const Job& job : Jobs())
      for (const auto& [target, ext] : {std::pair<std::string, std::string>{"3", ".TXT"}, {"2", ".CSV"}})
        keys += job.name == "CR" ? Cross(job.keys, target, job.name + ext) : Simple(job.keys, target, job.name + ext);
    TavroRun r = Run(keys + "<ESC>y");
    EXPECT_EQ(r.exitCode, 0) << "THREADS=" << threads;
    std::map<std::string, std::string> files;
    for (const Job& job : Jobs())
      for (const char* ext : {".TXT", ".CSV"}) files[job.name + ext] = ReadFile("work/" + job.name + ext);
    return files;
  }
};

TEST_F(ThreadedResultsRun, EveryMethodWritesTheSameFilesOnOneThreadAndOnFour) {
  WriteSurvey();
  const std::map<std::string, std::string> one = RunAll(1);
  const std::map<std::string, std::string> four = RunAll(4);
  for (const auto& [name, bytes] : one) {
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(four.at(name), bytes) << name;
  }
  // The limits were reached: the tables sent the rest to "その他".
  for (const char* name : {"M1.TXT", "M2.TXT", "M3.TXT", "CR.TXT"})
    EXPECT_NE(one.at(name).find("その他"), std::string::npos) << name;
  // The raw words took all 198 entries of their own.
  EXPECT_NE(one.at("M3.TXT").find("w190 "), std::string::npos);
}

}  // namespace
