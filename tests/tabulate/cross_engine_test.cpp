// The cross tabulation engine run in-process over a small file set: ESC in the
// middle of a scan, a record that cannot be read, the heap at its limits. In
// every case the script is gone afterwards.
#include <unistd.h>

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
#include "tabulate/cross_cells.h"
#include "tabulate/cross_engine.h"
#include "tabulate/record_scan.h"
#include "tabulate/tabulation_setup.h"
#include "tests/ui/ui_test_support.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

int gEscSet = 0, gEscId = 0;

void PressEscAt(int set, int32_t id) {
  if (set == gEscSet && id == gEscId) PushKeyPress(SpecialKey(PcKey::kEsc));
}

class EngineRun : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/cross-engine-test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    InitDrives(dir_);
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(tabulationBuffer);
    HeapInit(64u << 20);
    Put("T.DSN", Crlf({"T", "2", "A", "B", "\x01 \x02N\x06\x07\x08\x09", "\x01 \x02N\x06\x07\x08\x09", "2", "25", "5",
                       ",", "", ""}));
    std::string ans, ptr;
    for (const char* line : {"1,x,*****", "2,y,*****", "1,z,*****"}) {
      uint32_t at = static_cast<uint32_t>(ans.size());
      ptr += std::string{static_cast<char>(at), '\0', '\0', '\0'};
      ans += std::string(line) + "\r\n";
    }
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
    Environment.dataDirectory = "D:\\";
    Environment.tempPath = "D:\\TEMPFILE.$$$";
    Environment.targetPath = "D:\\T.DSN";
    LoadDesign();
    ASSERT_EQ(Definition.itemCount, 2);
    CountRecords();
    startId = 1;
    endId = recordCount;
    outputTarget = 3;
    resultPath = "D:\\RESULT.TXT";
    SetScreenDumpPath(dir_ + "/dump.txt");
    SetCrossScanObserver(PressEscAt);
    gEscSet = gEscId = -1;
    Keys("x");   // keys come from a script, never from the terminal
  }
  void TearDown() override {
    FlushKeys();
    SetCrossScanObserver(nullptr);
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
  // Two sets: item 1 raw, then items 1 and 2 raw; the script written and stamped.
  ScriptStamp TwoSets() {
    Put("TEMPFILE.$$$", Crlf({"1", "3", "/NEXT", "1", "3", "2", "3", "/END"}));
    ScriptStamp stamp;
    EXPECT_TRUE(TakeScriptStamp(Environment.tempPath, stamp));
    return stamp;
  }
  void LeaveLargestBlock(size_t bytes) {
    size_t largest = HeapLargestBlock();
    ASSERT_GE(largest, bytes);
    if (largest > bytes) {
      ASSERT_NE(HeapAlloc(largest - bytes), nullptr);
    }
    ASSERT_EQ(HeapLargestBlock(), bytes);
  }

  std::string dir_;
  const std::string firstBlock = Crlf({"項目  1 : [   1]A 集計方法：無加工", "1 = 2", "2 = 1", ""});
};

// ESC during the second set's scan: the first set's block stays written.
TEST_F(EngineRun, EscKeepsTheFinishedSets) {
  ScriptStamp stamp = TwoSets();
  gEscSet = 2;
  gEscId = 2;
  CrossEngine(stamp);
  EXPECT_EQ(Get("RESULT.TXT"), firstBlock);
  EXPECT_FALSE(Has("TEMPFILE.$$$"));

  // Without the ESC both blocks are written.
  gEscSet = -1;
  CrossEngine(TwoSets());
  EXPECT_EQ(Get("RESULT.TXT"),
            firstBlock + Crlf({"項目  1 : [   1]A 集計方法：無加工", "項目  2 : [   2]B 集計方法：無加工", "1/x = 1", "1/z = 1",
                               "2/y = 1", ""}));
}

// A pointer into the middle of a line: message 14 and the end of the run, the
// result file left empty.
TEST_F(EngineRun, ReadFailureEndsTheRun) {
  ScriptStamp stamp = TwoSets();
  Keys("<DUMP>x");
  std::string ptr = Get("T.PTR");
  ptr[8] = 3;   // record 3 now points into record 1's line
  Put("T.PTR", ptr);
  CrossEngine(stamp);
  EXPECT_NE(Get("dump.txt").find(UiTest::U8(u8"D:\\T.PTR と D:\\T.ANS の関係が変です。")), std::string::npos);
  EXPECT_EQ(Get("RESULT.TXT"), "");
  EXPECT_FALSE(Has("TEMPFILE.$$$"));
}

// Too small a heap for the cell table: message 13 and nothing done.
TEST_F(EngineRun, HeapTooSmallForTheTable) {
  ScriptStamp stamp = TwoSets();
  Keys("<DUMP>x");
  LeaveLargestBlock(16 * 3 + sizeof(CellTable) - 16);
  CrossEngine(stamp);
  EXPECT_NE(Get("dump.txt").find(UiTest::U8(u8"メモリが足りません。")), std::string::npos);
  EXPECT_FALSE(Has("RESULT.TXT"));
  EXPECT_FALSE(Has("TEMPFILE.$$$"));
}

// Room for the table and the record buffer's reserve of three chunks: the first
// set's keys take a chunk each, the second set's two each, and the second key
// finds no room: message 13, the first block kept.
TEST_F(EngineRun, HeapRunsOutWhileStoringKeys) {
  std::string ans, ptr;
  for (const char* line : {"1,xxxxxxxxxxxx,*****", "2,yyyyyyyyyyyy,*****", "1,zzzzzzzzzzzz,*****"}) {
    ptr += std::string{static_cast<char>(ans.size()), '\0', '\0', '\0'};
    ans += std::string(line) + "\r\n";
  }
  Put("T.ANS", ans);
  Put("T.PTR", ptr);
  ScriptStamp stamp = TwoSets();
  Keys("<DUMP>x");
  LeaveLargestBlock(sizeof(CellTable) + 16 * 3);
  CrossEngine(stamp);
  EXPECT_NE(Get("dump.txt").find(UiTest::U8(u8"メモリが足りません。")), std::string::npos);
  EXPECT_EQ(Get("RESULT.TXT"), firstBlock);
  EXPECT_FALSE(Has("TEMPFILE.$$$"));
}

}  // namespace
