// The item reader of cross tabulation against ReadRecord: for every record of
// awkward answer files, every item it is asked for must read exactly as the
// record store reads it, with the same status.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "tabulate/cross_records.h"
#include "tabulate/record_scan.h"
#include "tests/ui/ui_test_support.h"

namespace {

std::string Le32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
}

class ItemReaderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/cross-records-test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    InitDrives(dir_);
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(tabulationBuffer);
    HeapInit(64u << 20);
  }
  void TearDown() override {
    CloseItemReader();
    CloseRecordStore();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // A design of n items with the separator.
  void Design(int n, char separator) {
    std::string d = "T\r\n" + std::to_string(n) + "\r\n";
    for (int i = 1; i <= n; ++i) d += "Q" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= n; ++i) d += "\x01 \x02N\x06\x07\x08\x09\r\n";
    d += "5\r\n25\r\n5\r\n" + std::string(1, separator) + "\r\n\r\n\r\n";
    Put("T.DSN", d);
    Environment.dataDirectory = "D:\\";
    Environment.targetPath = "D:\\T.DSN";
    LoadDesign();
    ASSERT_EQ(Definition.itemCount, n);
  }
  // Reads every record both ways for the items asked and compares, once from the
  // mapped file and once through the blocks.
  void Compare(const std::vector<int>& items) {
    for (bool blocks : {false, true}) {
      SetItemReaderBlocks(blocks);
      CompareOnce(items);
    }
    SetItemReaderBlocks(false);
  }
  void CompareOnce(const std::vector<int>& items) {
    CountRecords();
    bool opened;
    OpenRecordStore(opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(OpenItemReader(), 0);
    SetReaderItems(items);
    std::vector<Text> values(static_cast<size_t>(Definition.itemCount) + 2, "stale");
    Text expected;
    // One id past the pointer entries: status 100 from both.
    for (int32_t id = 1; id <= recordCount + 1; ++id) {
      int status = -1, storeStatus = -1;
      int32_t length;
      ReadRecordItems(id, values, status);
      ReadRecord(tabulationBuffer, id, length, storeStatus);
      ASSERT_EQ(status, storeStatus) << "record " << id;
      for (int i : items) {
        expected = GetChainText(tabulationBuffer[i]);
        ASSERT_EQ(values[static_cast<size_t>(i)], expected) << "record " << id << " item " << i;
      }
    }
    CloseItemReader();
    CloseRecordStore();
  }

  std::string dir_;
};

// Lines the record store reads in its own way: fewer and more fields than the
// design, a lone LF inside an item, a value over 255 bytes whose cut falls on a
// double-byte character, an abandoned line, pointers into the middle of a line
// and past the end, negative, a last line cut short by the end of the file.
TEST_F(ItemReaderTest, AwkwardLinesReadAsTheRecordStoreReadsThem) {
  for (char sep : {',', '|', '\n', '\r'}) {
    Design(4, sep);
    const std::string s(1, sep);
    const std::string longValue = std::string(254, 'a') + "\x82\xA0" + "tail";
    std::vector<std::string> lines = {
        "A" + s + "13" + s + "x" + s + "20" + s + "*****\r\n",
        "B" + s + s + s + s + "*****\r\n",
        "only\r\n",
        "1" + s + "2" + s + "3" + s + "4" + s + "5" + s + "6" + s + "***\r\n",
        "a\nb" + s + "c\n" + s + "\n" + s + "d" + s + "*\r\n",
        longValue + s + "x" + s + longValue.substr(0, 255) + s + "y" + s + "\r\n",
        "\xBA\xDE\xD0\x24" "old" + s + "line\r\n",
        "\x82\xA0\x82\xA2" + s + "\x93\xFA" + s + s + "9" + s + "**\r\n",
        // ポ is 83 7C, ア 83 41; a lone lead byte before the separator and before CR.
        "ポイント" + s + "ア|ポ" + s + "\x83" + s + "x\x83\r\n",
        "\x83\n" + s + "ポ\x83|" + s + s + "\r\n",
    };
    std::string ans, ptr;
    std::vector<int32_t> at;
    for (const std::string& l : lines) {
      at.push_back(static_cast<int32_t>(ans.size()));
      ans += l;
    }
    for (int32_t p : at) ptr += Le32(p);
    ptr += Le32(at[1] + 2);                        // inside a line
    ptr += Le32(-5);                               // negative
    ptr += Le32(static_cast<int32_t>(ans.size() + 10));   // past the end
    ptr += Le32(static_cast<int32_t>(ans.size()));        // at the very end
    at.push_back(static_cast<int32_t>(ans.size()));
    ans += "last" + s + "cut";                     // no CR LF: the item in hand is dropped
    ptr += Le32(at.back());
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
    Compare({1, 2, 3, 4});
    Compare({3});
    Compare({4, 2});
  }
}

// A big file read in its blocks: lines across block boundaries, records whose
// lines were moved to the end of the file, values of every length up to 300;
// with "|", characters whose second byte is the separator (ポ) anywhere, also
// across the boundaries.
TEST_F(ItemReaderTest, BlocksAndMovedRecords) {
  for (char sep : {',', '|'}) {
    Design(6, sep);
    std::mt19937 rng(7);
    std::string ans, ptr;
    std::vector<int32_t> at;
    auto line = [&] {
      std::string l;
      for (int i = 1; i <= 6; ++i) {
        size_t n = rng() % 7 == 0 ? rng() % 300 : rng() % 12;
        for (size_t k = 0; k < n; ++k) {
          if (k % 5 == 4) l += '\x88';
          else if (sep == '|' && k % 3 == 1) l += "ポ";
          else l += static_cast<char>('a' + rng() % 26);
        }
        l += sep;
      }
      return l + "*****\r\n";
    };
    const int records = 20000;
    for (int id = 1; id <= records; ++id) {
      at.push_back(static_cast<int32_t>(ans.size()));
      ans += line();
    }
    for (int id = 1; id <= records; id += 1 + static_cast<int>(rng() % 40)) {
      at[static_cast<size_t>(id - 1)] = static_cast<int32_t>(ans.size());
      ans += line();
    }
    ASSERT_GT(ans.size(), 3u * 256 * 1024);
    if (sep == '|') {
      // A record whose ポ has its first byte at the end of a block, its second
      // byte (the separator's) at the start of the next.
      const size_t block = 256 * 1024, next = (ans.size() / block + 1) * block;
      at.push_back(static_cast<int32_t>(ans.size()));
      ans += std::string(next - 1 - ans.size(), 'x') + "ポ|b|c|d|e|f|*****\r\n";
    }
    for (int32_t p : at) ptr += Le32(p);
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
    Compare({1, 3, 6});
  }
}

}  // namespace
