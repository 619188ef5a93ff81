// The methods run over a small file set on a scratch D: drive, headless: memory
// at its limits, ESC in the middle of a scan, a listing that cannot be written.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/screen_dump.h"
#include "tabulate/char_methods.h"
#include "tabulate/numeric_methods.h"
#include "tabulate/numeric_tables.h"
#include "tabulate/record_scan.h"
#include "tabulate/tabulation_setup.h"
#include "tests/ui/ui_test_support.h"
#include "ui/menus.h"
#include "core/pointer_entry.h"
#include "ui/settings.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

int gEscItem = 0, gEscId = 0, gScanned = 0;

void PressEscAt(int item, int32_t id) {
  ++gScanned;
  if (item == gEscItem && id == gEscId) PushKeyPress(SpecialKey(PcKey::kEsc));
}

class MethodRun : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // No key comes from the terminal: a scan's ESC poll would otherwise read the
    // test's standard input, and at its end (no input under ctest) the program
    // ends there, the test unfinished. A test that waits for a key gives its own.
    Keys("");
    char tmpl[] = "/tmp/tabulate-test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    InitDrives(dir_);
    // A fresh arena for each run: nothing may point into the one before.
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(tabulationBuffer);
    HeapInit(64u << 20);
    // Four items of short values: a record takes five chunks with its cushion.
    Put("T.DSN", Crlf({"T", "4", "名前", "性別", "住所", "年齢", "\x01 \x02N\x06\x07\x08\x09",
                       "\x01 \x02N\x06\x07\x08\x09", "\x01 \x02N\x06\x07\x08\x09", "\x01 \x02N\x06\x07\x08\x09", "5",
                       "25", "5", ",", "", ""}));
    std::string ans, ptr;
    for (const char* line : {"A,13,x,20,*****", "B,3,y,30,*****", "C,,z,,*****", "D,7,w,x,*****"}) {
      uint32_t at = static_cast<uint32_t>(ans.size());
      ptr += std::string{static_cast<char>(at), static_cast<char>(at >> 8), '\0', '\0'};
      ans += std::string(line) + "\r\n";
    }
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
    Environment.dataDirectory = "D:\\";
    Environment.tempPath = "D:\\TEMPFILE.$$$";
    Environment.targetPath = "D:\\T.DSN";
    LoadDesign();
    ASSERT_EQ(Definition.itemCount, 4);
    CountRecords();
    startId = 1;
    endId = recordCount;
    outputTarget = 3;
    resultPath = "D:\\RESULT.TXT";
    SetScreenDumpPath(dir_ + "/dump.txt");
    SetScanObserver(PressEscAt);
    gEscItem = gEscId = -1;
    gScanned = 0;
  }
  void TearDown() override {
    FlushKeys();
    SetScanObserver(nullptr);
    SetScreenDumpPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Put(const std::string& name, const std::string& bytes) { std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes; }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& name) { return std::filesystem::exists(dir_ + "/" + name); }
  // The screen dumped while a prompt waited ("" when nothing waited).
  std::string Dump() { return Get("dump.txt"); }
  // Takes heap so that exactly `bytes` (a multiple of 16) stay as the largest block.
  void LeaveLargestBlock(size_t bytes) {
    size_t largest = HeapLargestBlock();
    ASSERT_GE(largest, bytes);
    if (largest > bytes) {
      ASSERT_NE(HeapAlloc(largest - bytes), nullptr);
    }
    ASSERT_EQ(HeapLargestBlock(), bytes);
  }
  static ItemSelection Items(std::initializer_list<int> items) {
    ItemSelection s;
    for (int i : items) s.flag[i] = 1;
    return s;
  }
  void RunMethod(int method, ItemSelection& s) {
    MethodSettings m;
    m.method = static_cast<int16_t>(method);
    m.classWidth = 10;
    switch (method) {
      case 1: TabulateSplit(s); break;
      case 2: TabulateRank(s); break;
      case 3: TabulateRaw(s); break;
      case 4: TabulateClasses(s, m); break;
      default: TabulateMean(s, m); break;
    }
  }
  // Starts the next case of a table afresh (gtest's own TearDown ends the last).
  void Fresh() {
    TearDown();
    SetUp();
  }
  // The heading lines of each block in the result file.
  std::vector<std::string> Headings() {
    std::vector<std::string> out;
    std::string txt = Get("RESULT.TXT");
    for (size_t at = txt.find("項目 "); at != std::string::npos; at = txt.find("項目 ", at + 1))
      out.push_back(txt.substr(at, txt.find("\r\n", at) - at));
    return out;
  }

  std::string dir_;
};

// Tables are admitted in item order while the largest block holds one more than
// the record buffer's reserve; the rest are dropped with the prompt.
TEST_F(MethodRun, SplitAndClassesAdmitItemsInOrder) {
  struct Case { int method; size_t table; } cases[] = {{1, 256}, {4, 208}};
  for (const Case& c : cases) {
    Fresh();
    const size_t reserve = 16 * 5;
    // Two tables fit and leave the reserve and a record's chunks; a third does not.
    LeaveLargestBlock(reserve + 2 * c.table + 16);
    Keys("<DUMP>x");
    ItemSelection s = Items({1, 2, 3});
    RunMethod(c.method, s);
    EXPECT_NE(Dump().find(UiTest::U8(u8"メモリーが足りないので、項目 2まで集計します。 Hit Any Key ")), std::string::npos)
        << c.method;
    EXPECT_EQ(s.flag[3], 0) << c.method;
    EXPECT_EQ(Headings(), (std::vector<std::string>{"項目 1)名前", "項目 2)性別"})) << c.method;
  }
}

// With no room even for the first table: no prompt, the scan runs, nothing is written.
TEST_F(MethodRun, SplitWithoutRoomForTheFirstTable) {
  LeaveLargestBlock(16 * 5 + 240);
  Keys("<DUMP>x");
  ItemSelection s = Items({1, 2});
  TabulateSplit(s);
  EXPECT_EQ(Dump(), "");
  EXPECT_EQ(gScanned, 4);
  EXPECT_EQ(Get("RESULT.TXT"), "");
}

// Ranking and the mean refuse with message 13 when their tables do not fit.
TEST_F(MethodRun, RankAndMeanRefuseAtTheirLimits) {
  struct Case { int method; size_t limit; } cases[] = {
      {2, 15328 + 16 * 5},              // the key table, then the reserve in all free memory
      {5, 16 * 5 + sizeof(MeanArrays)},
  };
  for (const Case& c : cases) {
    Fresh();
    LeaveLargestBlock(c.limit - 16);
    Keys("<DUMP>x");
    ItemSelection s = Items({2});
    RunMethod(c.method, s);
    EXPECT_NE(Dump().find(UiTest::U8(u8"メモリが足りません。")), std::string::npos) << c.method;
    EXPECT_FALSE(Has("RESULT.TXT")) << c.method;

    // At the limit the chains of a record need one chunk more than the reserve:
    // storing a text asks for a free chunk even where it reuses one.
    Fresh();
    LeaveLargestBlock(c.limit + 16);
    RunMethod(c.method, s);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"項目 2)性別"})) << c.method;
  }
}

// ESC before record 2: the single scans write nothing. Ranking and raw values
// count every item in one scan where a table for each fits, and then write
// nothing either; with room for one table only they scan item by item and keep
// the blocks finished before the ESC (here item 1's). No working file is left.
TEST_F(MethodRun, EscInTheMiddleOfAScan) {
  const size_t oneTable = 15328 + 16 * 5 + 16 + 1024;
  struct Case { int method; size_t memory; int escItem; std::vector<std::string> headings; } cases[] = {
      {1, 0, 0, {}}, {4, 0, 0, {}}, {5, 0, 0, {}}, {2, 0, 0, {}}, {3, 0, 0, {}},
      {2, oneTable, 2, {"項目 1)名前"}}, {3, oneTable, 2, {"項目 1)名前"}},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.memory) LeaveLargestBlock(c.memory);
    gEscItem = c.escItem;
    gEscId = 2;
    ItemSelection s = Items({1, 2});
    RunMethod(c.method, s);
    EXPECT_EQ(Headings(), c.headings) << c.method;
    if (c.headings.empty()) {
      EXPECT_EQ(Get("RESULT.TXT"), "") << c.method;
    }
    EXPECT_FALSE(Has("RESULT.$$R")) << c.method;
    EXPECT_FALSE(Has("TEMPFILE.$$$")) << c.method;
    EXPECT_FALSE(AskKeyOpen());
  }
}

// The same with the scan in chunks over four threads: ESC seen between chunks
// ends the run as it does between records, the blocks finished before it kept.
TEST_F(MethodRun, EscInTheMiddleOfAScanInChunks) {
  const size_t oneTable = 15328 + 16 * 5 + 16 + 1024;
  struct Case { int method; size_t memory; int escItem; std::vector<std::string> headings; } cases[] = {
      {1, 0, 0, {}}, {3, 0, 0, {}}, {4, 0, 0, {}}, {5, 0, 0, {}}, {3, oneTable, 2, {"項目 1)名前"}},
  };
  for (const Case& c : cases) {
    Fresh();
    std::string ans, ptr;
    for (int k = 0; k < 3000; ++k) {
      uint32_t at = static_cast<uint32_t>(ans.size());
      AppendPointerEntry(ptr, static_cast<int32_t>(at));
      ans += "N" + std::to_string(k % 300) + "," + std::to_string(k % 7) + ",x," + std::to_string(k % 90) + ",*****\r\n";
    }
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
    CountRecords();
    endId = recordCount;
    InstallSettings.threads = 4;
    if (c.memory) LeaveLargestBlock(c.memory);
    gEscItem = c.escItem;
    gEscId = 2600;
    ItemSelection s = Items({1, 2});
    RunMethod(c.method, s);
    InstallSettings.threads = 0;
    EXPECT_EQ(Headings(), c.headings) << c.method;
    if (c.headings.empty()) {
      EXPECT_EQ(Get("RESULT.TXT"), "") << c.method;
    }
    EXPECT_FALSE(Has("RESULT.$$R")) << c.method;
    EXPECT_FALSE(AskKeyOpen());
  }
}

// One scan or one per item: the blocks are the same.
TEST_F(MethodRun, RankAndRawGiveTheSameBlocksEitherWay) {
  for (int method : {2, 3}) {
    Fresh();
    ItemSelection s = Items({1, 2, 4});
    RunMethod(method, s);
    std::string together = Get("RESULT.TXT");
    EXPECT_EQ(Headings().size(), 3u);
    Fresh();
    LeaveLargestBlock(15328 + 16 * 5 + 16 + 1024);
    RunMethod(method, s);
    EXPECT_EQ(Get("RESULT.TXT"), together) << method;
  }
}

// A listing that cannot be written: message 17 after all items, and the items
// whose listings went through are still in the result.
TEST_F(MethodRun, AListingThatCannotBeWritten) {
  Environment.tempPath = "D:\\NODIR\\TEMPFILE.$$$";
  Keys("<DUMP>x");
  ItemSelection s = Items({2, 4});
  TabulateMean(s, MethodSettings{});
  EXPECT_NE(Dump().find(UiTest::U8(u8"結果の記録に失敗しました。")), std::string::npos);
  EXPECT_EQ(Get("RESULT.TXT"), "");
}

}  // namespace

// A scan over four threads counts most records on the workers and merges their
// chunks in RecordId order: the records reach the method's tables in the order
// one thread would give them, whether a worker counted them or, where its slot
// had no room, this thread.
TEST_F(MethodRun, ChunksOnWorkersMergeInRecordOrder) {
  std::string ans, ptr;
  constexpr int kRecords = 5000;
  for (int k = 1; k <= kRecords; ++k) {
    AppendPointerEntry(ptr, static_cast<int32_t>(ans.size()));
    ans += std::to_string(k) + ",1,x,2,*****\r\n";
  }
  Put("T.ANS", ans);
  Put("T.PTR", ptr);
  CountRecords();
  endId = recordCount;
  InstallSettings.threads = 4;
  bool opened = false;
  OpenRecordStore(opened);
  ASSERT_TRUE(opened);

  std::vector<std::string> seen;
  std::vector<std::vector<std::string>> slots;
  std::atomic<int> onWorkers{0};
  ScanCounting counting;
  counting.lastItem = 1;
  counting.mostPerChunk = 256;
  counting.firstOneByOne = 100;
  counting.step = [&] {
    seen.emplace_back(ScanItem(1));
    return true;
  };
  counting.prepare = [&](int n) { slots.assign(static_cast<size_t>(n), {}); };
  counting.clear = [&](int slot) { slots[static_cast<size_t>(slot)].clear(); };
  counting.count = [&](int slot, const RecordView& record) {
    // Now and then a record finds no room: this thread counts it and the rest of its chunk.
    if (std::stoi(std::string(record.item[1])) % 700 == 7) return false;
    slots[static_cast<size_t>(slot)].emplace_back(record.item[1]);
    ++onWorkers;
    return true;
  };
  counting.merge = [&](int slot) {
    for (const std::string& v : slots[static_cast<size_t>(slot)]) seen.push_back(v);
    return true;
  };
  EXPECT_EQ(ScanRange(0, counting), kScanComplete);
  CloseRecordStore();
  InstallSettings.threads = 0;
  ASSERT_EQ(seen.size(), static_cast<size_t>(kRecords));
  for (int k = 1; k <= kRecords; ++k) ASSERT_EQ(seen[static_cast<size_t>(k - 1)], std::to_string(k));
  EXPECT_GT(onWorkers.load(), kRecords / 2);
  EXPECT_LT(onWorkers.load(), kRecords - 100);
}
