// The repair options called directly with scripted keys: what they show while
// they run (their questions and timed notices are caught as they are presented),
// what they refuse, and that a refusal or failure leaves the chosen file as it was.
#include "maintain/repair_jobs.h"

#include "../core/data_files_fixture.h"
#include "core/definition.h"
#include "core/environment.h"
#include "maintenance_fixture.h"
#include "platform/dos_drives.h"

namespace {

// The screen at every present: the waits of the timed notices present it. It
// counts as a display a person watches, or nothing would be presented.
class FrameRecorder : public MessageRecorder {
 public:
  FrameRecorder(std::vector<ShownMessage>* messages, std::vector<std::vector<std::string>>* frames)
      : MessageRecorder(messages), frames_(frames) {}
  void Present() override {
    std::vector<std::string> rows;
    for (int y = 1; y <= 25; ++y) rows.push_back(ScreenText(y));
    frames_->push_back(rows);
  }
  bool IsHeadless() const override { return false; }

 private:
  std::vector<std::vector<std::string>>* frames_;
};

class RepairJobs : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    SetCurrentDisplay(std::make_unique<FrameRecorder>(&messages, &frames));
    Environment.dataDirectory = "D:\\";
    Environment.tempPath = "D:\\TEMPFILE.$$$";
    Definition.separator = ',';
    SetScreenDumpPath(dir + "/dump.txt");
  }
  void TearDown() override {
    SetScreenDumpPath("");
    DataFilesTest::TearDown();
  }
  // Some frame (or screen dumped while a key was awaited) showed the text on row y.
  bool Shown(int y, const char8_t* text) const {
    std::vector<std::vector<std::string>> all = frames;
    std::ifstream in(dir + "/dump.txt");
    std::vector<std::string> dump;
    for (std::string row; std::getline(in, row);) {
      if (row != std::string(80, '=')) {
        dump.push_back(row);
        continue;
      }
      all.push_back(dump);
      dump.clear();
    }
    for (const auto& f : all)
      if (f.size() >= static_cast<size_t>(y) && f[static_cast<size_t>(y - 1)].find(U8(text)) != std::string::npos)
        return true;
    return false;
  }
  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
  void Reset() {
    frames.clear();
    messages.clear();
    std::filesystem::remove(dir + "/dump.txt");
  }
  std::vector<std::vector<std::string>> frames;
};

TEST_F(RepairJobs, RebuildTellsWhatItFound) {
  const char8_t* kGarbage = u8"ゴミデータがありました。ＩＤ順が変ったとおもわれます。";
  const char8_t* kEndMark = u8"テキスト終了記号(^Z)がありました。";
  const char8_t* kIgnored = u8"以降のデータは無視されました。";
  struct Case {
    std::string ans, ptr;
    bool garbage, endMark, ignored;
  } cases[] = {
      {"a\r\n\xBA\xDE\xD0\x24\r\nb\r\n", fixture::Entry(0) + fixture::Entry(9), true, false, false},
      {"a\r\nb\r\n\x1A", fixture::Entry(0) + fixture::Entry(3), false, true, false},
      {"a\r\n\x1A" "b\r\n", fixture::Entry(0), false, true, true},
      {"a\r\nb", fixture::Entry(0) + fixture::Entry(3), false, false, false},
  };
  for (const Case& c : cases) {
    Reset();
    Put("X.ANS", c.ans);
    Keys("<ENTER>y");
    RebuildPointerFile();
    EXPECT_EQ(Get("X.PTR"), c.ptr) << c.ans;
    EXPECT_EQ(Shown(15, kGarbage), c.garbage) << c.ans;
    EXPECT_EQ(Shown(16, kEndMark), c.endMark) << c.ans;
    EXPECT_EQ(Shown(16, kIgnored), c.ignored) << c.ans;
    EXPECT_TRUE(messages.empty()) << c.ans;
  }
  // The question names the file; anything but "Y" leaves everything.
  Reset();
  Put("X.PTR", "old");
  Keys("<ENTER><DUMP>n");
  RebuildPointerFile();
  EXPECT_EQ(Get("X.PTR"), "old");
  EXPECT_TRUE(Shown(13, u8" 作業開始します。D:\\X.ANS  Ok?(y/n) "));
}

TEST_F(RepairJobs, ARebuildThatCannotWriteLeavesTheOldPointerFile) {
  Put("X.ANS", "a\r\nb\r\n");
  Put("X.PTR", "old!");
  ReadOnly("X.PTR");
  Keys("<ENTER>y<ENTER>");
  RebuildPointerFile();
  EXPECT_EQ(LastMessage(), U8(u8"ファイル D:\\X.PTR の書き込みに失敗しました。"));
  EXPECT_EQ(Get("X.PTR"), "old!");
  EXPECT_FALSE(Has("X.$$R"));
}

TEST_F(RepairJobs, FiltersNeedRoomForTheCopyAndItsReturn) {
  // The work file and the copy back are both on D: beside the old file.
  const std::string ans(10000, ' ');
  Put("X.ANS", ans);
  SetFreeSpaceOverride('D', 19999);
  for (void (*job)() : {RemoveEndMarks, RemoveBlanks}) {
    Reset();
    Keys("<ENTER>y");
    job();
    EXPECT_EQ(LastMessage(), U8(u8"ドライブ D の空き容量が少なすぎます。"));
    EXPECT_EQ(Get("X.ANS"), ans);
    EXPECT_FALSE(Has("TEMPFILE.$$$"));
  }
  SetFreeSpaceOverride('D', 20000);
  Reset();
  Keys("<ENTER>y");
  RemoveBlanks();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Get("X.ANS"), "");
}

TEST_F(RepairJobs, AFileThatCannotBeReplacedStaysAndTheWorkFileIsLeft) {
  Put("X.ANS", "a\x1A,b\r\n");
  ReadOnly("X.ANS");
  Keys("<ENTER>y<ENTER>");
  RemoveEndMarks();
  EXPECT_EQ(LastMessage(), U8(u8"ファイルコピー失敗。TEMPFILE を残します。"));
  EXPECT_EQ(Get("X.ANS"), "a\x1A,b\r\n");
  EXPECT_EQ(Get("TEMPFILE.$$$"), "a,b\r\n");
}

TEST_F(RepairJobs, ConversionRefusesWhatItCannotUse) {
  std::filesystem::create_directories(dir + "/b");
  SetDriveMapping('B', dir + "/b");
  Put("IN.CSV", "1,2\r\n");
  struct Case {
    std::string keys;
    const char8_t* message;
  } cases[] = {
      {"NONE.CSV<ENTER>", u8"ファイル D:\\NONE.CSV がみつかりません。"},
      {"Q:\\IN.CSV<ENTER>", u8"ドライブ Q ：未準備or未接続です。"},
      {"IN.CSV<ENTER>Q:\\OUT<ENTER>", u8"ドライブ Q ：未準備or未接続です。"},
      {"IN.CSV<ENTER>NODIR\\OUT<ENTER>", u8"ディレクトリの指定が誤っています。"},
      // The answer file goes to B:, which is full while D: is not.
      {"IN.CSV<ENTER>B:\\OUT<ENTER>", u8"ドライブ B の空き容量が少なすぎます。"},
  };
  SetFreeSpaceOverride('B', 6);
  for (const Case& c : cases) {
    Reset();
    Keys(c.keys);
    ConvertCsvToAnswers();
    EXPECT_EQ(LastMessage(), U8(c.message)) << c.keys;
    EXPECT_FALSE(Has("OUT.ANS") || Has("b/OUT.ANS")) << c.keys;
  }
  SetFreeSpaceOverride('B', 7);
  Reset();
  Keys("IN.CSV<ENTER>B:\\OUT<ENTER>");
  ConvertCsvToAnswers();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Get("b/OUT.ANS"), "1,2\r\n");
  SetFreeSpaceOverride('B', -1);
}

TEST_F(RepairJobs, ConversionAsksBeforeReplacingAnAnswerFile) {
  Put("IN.CSV", "\"a,b\",c");
  Put("OUT.ANS", "old\r\n");
  Keys("IN.CSV<ENTER>OUT<ENTER><DUMP>n");
  ConvertCsvToAnswers();
  EXPECT_EQ(Get("OUT.ANS"), "old\r\n");
  EXPECT_TRUE(Shown(15, u8" 同名 ANS ﾌｧｲﾙ が存在します。上書き Ok ? "));

  Reset();
  Keys("IN.CSV<ENTER>OUT.ANS<ENTER>y");
  ConvertCsvToAnswers();
  EXPECT_EQ(Get("OUT.ANS"), "a b,c\r\n");
  EXPECT_TRUE(Shown(17, u8"分離記号がデータ内に含まれていました。スペースに変換しました。"));
  EXPECT_FALSE(Has("OUT.$$V"));
}

}  // namespace
