// The data-file tests: a scratch folder mapped as D:, a headless screen whose
// buzzer records each message AskKey shows (with the screen as it stood then),
// and a fresh heap, Definition and record store state for every test.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../ui/ui_test_support.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/screen_dump.h"

struct ShownMessage {
  std::string text;                 // the prompt line's message, UTF-8
  std::vector<std::string> screen;  // rows 1..25 at that moment
};

class MessageRecorder : public Display {
 public:
  explicit MessageRecorder(std::vector<ShownMessage>* out) : out_(out) {}
  bool Open() override { return true; }
  void Close() override {}
  void Present() override {}
  void Suspend() override {}
  void Resume() override {}
  // AskKey sounds the buzzer right after it has put its message on the prompt line.
  void Beep() override {
    ShownMessage m;
    for (int y = 1; y <= 25; ++y) m.screen.push_back(ScreenText(y));
    // A message of two lines has its first one on the row above.
    auto text = [](const std::string& row) {
      size_t end = row.find_last_not_of(' ');
      return end == std::string::npos || end < 9 ? std::string() : row.substr(9, end - 8);
    };
    std::string first = text(ScreenText(22));
    m.text = (first.empty() ? std::string() : first + "\n") + text(ScreenText(23));
    out_->push_back(m);
  }
  bool IsHeadless() const override { return true; }

 private:
  std::vector<ShownMessage>* out_;
};

class DataFilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetCurrentDisplay(std::make_unique<MessageRecorder>(&messages));
    char tmpl[] = "/tmp/datafiles.XXXXXX";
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
    ForgetLoadedRecord();
  }
  void TearDown() override {
    CloseRecordStore();
    ForgetChains(RecordBuffer);
    Definition = DefinitionRecord{};
    HeapInit(0);
    SetFreeSpaceOverride('D', -1);
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir, ec);
  }

  void Put(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + rel).parent_path());
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) const {
    std::ifstream in(dir + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& rel) const { return std::filesystem::exists(dir + "/" + rel); }
  void ReadOnly(const std::string& rel) const { chmod((dir + "/" + rel).c_str(), 0444); }

  // A design held in memory only: n items, the separator and cushion, and the
  // file set D:\Q.* (no file written).
  void UseDesign(int n, char separator = ',', int cushion = 5) {
    Definition.itemCount = static_cast<int16_t>(n);
    Definition.separator = static_cast<uint8_t>(separator);
    Definition.cushionLength = static_cast<int16_t>(cushion);
    Environment.targetPath = "D:\\Q.DSN";
    FileSet.answerPath = "D:\\Q.ANS";
    FileSet.pointerPath = "D:\\Q.PTR";
  }
  // NAME.PTR bytes of the offsets.
  static std::string Pointers(std::initializer_list<int32_t> offsets) {
    std::string s;
    for (int32_t o : offsets)
      for (int k = 0; k < 4; ++k) s += static_cast<char>((static_cast<uint32_t>(o) >> (8 * k)) & 0xFF);
    return s;
  }
  void SetItems(std::initializer_list<Text> items) {
    int i = 1;
    bool ok;
    for (const Text& t : items) SetChainText(RecordBuffer[i++], t, ok);
  }
  Text Item(int i) const { return GetChainText(RecordBuffer[i]); }

  std::string dir;
  std::vector<ShownMessage> messages;
};
