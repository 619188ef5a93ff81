// The data entry tests: a scratch folder mapped as D: holding the file set
// D:\Q.DSN/.ANS/.PTR, a headless screen, and a fresh heap, Definition and record
// store state for every test.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../ui/ui_test_support.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"

class EntryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/entrytest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
    InitDrives(dir);
    HeapInit(1 << 24);
    Definition = DefinitionRecord{};
    Environment = EnvironmentRecord{};
    FileSet = FileSetRecord{};
    ForgetChains(RecordBuffer);
    recordCount = 0;
    freeSpaceCache = 0;
  }
  void TearDown() override {
    ForgetChains(RecordBuffer);
    Definition = DefinitionRecord{};
    HeapInit(0);
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir, ec);
  }

  // A design of n items held in memory, its file set D:\Q.*, the work file
  // D:\TEMP\WORK.$$$.
  void UseDesign(int n, char separator = ',', int cushion = 5) {
    Definition.itemCount = static_cast<int16_t>(n);
    Definition.separator = static_cast<uint8_t>(separator);
    Definition.cushionLength = static_cast<int16_t>(cushion);
    Environment.targetPath = "D:\\Q.DSN";
    Environment.tempPath = "D:\\TEMP\\WORK.$$$";
    std::filesystem::create_directories(dir + "/TEMP");
    FileSet.answerPath = "D:\\Q.ANS";
    FileSet.pointerPath = "D:\\Q.PTR";
  }
  // Lines of NAME.ANS (each given with its CR LF) and a NAME.PTR pointing at them
  // in order; recordCount follows.
  void PutRecords(const std::vector<std::string>& lines) {
    std::string ans;
    std::vector<int32_t> offsets;
    for (const std::string& l : lines) {
      offsets.push_back(static_cast<int32_t>(ans.size()));
      ans += l;
    }
    Put("Q.ANS", ans);
    Put("Q.PTR", Pointers(offsets));
    recordCount = static_cast<int32_t>(offsets.size());
  }

  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) const {
    std::ifstream in(dir + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& rel) const { return std::filesystem::exists(dir + "/" + rel); }

  static std::string Pointers(const std::vector<int32_t>& offsets) {
    std::string s;
    for (int32_t o : offsets)
      for (int k = 0; k < 4; ++k) s += static_cast<char>((static_cast<uint32_t>(o) >> (8 * k)) & 0xFF);
    return s;
  }

  std::string dir;
};
