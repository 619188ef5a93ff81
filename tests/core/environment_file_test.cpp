// NAME.DEF, the target check, the message table and the work-drive check, over a
// scratch folder mapped as D: and a headless screen whose beeps record the
// message on the prompt line.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../ui/ui_test_support.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "platform/dos_drives.h"
#include "platform/screen_dump.h"
#include "platform/sjis.h"
#include "ui/menus.h"
#include "ui/program_paths.h"

namespace {

// Records the prompt line each time AskKey sounds the buzzer: it has just put its
// message there.
class MessageCatcher : public Display {
 public:
  explicit MessageCatcher(std::vector<std::string>* out) : out_(out) {}
  bool Open() override { return true; }
  void Close() override {}
  void Present() override {}
  void Suspend() override {}
  void Resume() override {}
  void Beep() override {
    std::string row = ScreenText(23);
    size_t end = row.find_last_not_of(' ');
    out_->push_back(end == std::string::npos || end < 9 ? std::string() : row.substr(9, end - 8));
  }
  bool IsHeadless() const override { return true; }

 private:
  std::vector<std::string>* out_;
};

class EnvironmentTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetCurrentDisplay(std::make_unique<MessageCatcher>(&messages));
    char tmpl[] = "/tmp/envtest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
    InitDrives(dir);
    std::filesystem::create_directories(dir + "/PROG");
    programDirectory = "D:\\PROG\\";
    homeDir = programDirectory;
    programName = "TAVRO";
    Definition = DefinitionRecord{};
    Environment = EnvironmentRecord{};
  }
  void TearDown() override {
    SetFreeSpaceOverride('D', -1);
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir, ec);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + rel).parent_path());
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(dir + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void ExpectDefaults() {
    EXPECT_EQ(Environment.dataDirectory, "D:\\");
    EXPECT_EQ(Environment.targetPath, "");
    EXPECT_EQ(Definition.cushionLength, 5);
    EXPECT_EQ(Environment.tempPath, "D:\\PROG\\TEMPFILE.$$$");
    EXPECT_EQ(Environment.entryBackground, 1);
    EXPECT_EQ(Definition.separator, ',');
  }
  std::string dir;
  std::vector<std::string> messages;
};

TEST_F(EnvironmentTest, FirstRunTakesTheDefaultsAndEmptiesTheTitle) {
  Definition.title = "old";
  LoadEnvironment();
  ExpectDefaults();
  EXPECT_EQ(Definition.title, "");
  EXPECT_EQ(EnvironmentFilePath(), "D:\\PROG\\TAVRO.DEF");
}

TEST_F(EnvironmentTest, SavedFileHasTheSixLinesAndReadsBack) {
  Environment.dataDirectory = "D:\\DATA\\";
  Environment.targetPath = "D:\\DATA\\Q.DSN";
  Environment.tempPath = "D:\\PROG\\TEMPFILE.$$$";
  Environment.entryBackground = 0;
  Definition.cushionLength = 12;
  Definition.separator = '\r';
  ASSERT_TRUE(SaveEnvironment());
  EXPECT_EQ(Get("PROG/TAVRO.DEF"), "D:\\DATA\\\r\nD:\\DATA\\Q.DSN\r\n12\r\nD:\\PROG\\TEMPFILE.$$$\r\n0\r\n\r\r\n");
  EXPECT_TRUE(messages.empty());
  Environment = EnvironmentRecord{};
  Definition = DefinitionRecord{};
  LoadEnvironment();
  EXPECT_EQ(Environment.dataDirectory, "D:\\DATA\\");
  EXPECT_EQ(Environment.targetPath, "D:\\DATA\\Q.DSN");
  EXPECT_EQ(Definition.cushionLength, 12);
  EXPECT_EQ(Environment.entryBackground, 0);
  EXPECT_EQ(Definition.separator, '\r');
}

TEST_F(EnvironmentTest, PathsAreExpandedAndDamagedFilesFallBackToTheDefaults) {
  // As a split-input disk writes it: paths from the root without a drive.
  Put("PROG/TAVRO.DEF", "\\\r\n\\sub\\x.dsn\r\n3\r\n\\TEMPFILE.$$$\r\n1\r\n;\r\n");
  LoadEnvironment();
  EXPECT_EQ(Environment.dataDirectory, "D:\\");
  EXPECT_EQ(Environment.targetPath, "D:\\SUB\\X.DSN");
  EXPECT_EQ(Environment.tempPath, "D:\\TEMPFILE.$$$");
  EXPECT_EQ(Definition.cushionLength, 3);
  EXPECT_EQ(Definition.separator, ';');

  // An editor that ends lines with LF alone; a directory without its "\".
  Put("PROG/TAVRO.DEF", "D:\\DATA\nD:\\DATA\\Q.DSN\n4\nD:\\T.$$$\n0\n\t\n");
  LoadEnvironment();
  EXPECT_EQ(Environment.dataDirectory, "D:\\DATA\\");
  EXPECT_EQ(Definition.cushionLength, 4);
  EXPECT_EQ(Definition.separator, '\t');

  const char* damaged[] = {
      "D:\\\r\n\r\n5\r\n",                                     // too few lines
      "D:\\\r\nD:\\Q.DSN\r\nfive\r\nD:\\T.$$$\r\n1\r\n,\r\n",  // cushion not a number
      "D:\\\r\nD:\\Q.DSN\r\n5\r\nD:\\T.$$$\r\non\r\n,\r\n",    // background not a number
      "D:\\\r\nD:\\Q.DSN\r\n5\r\nD:\\T.$$$\r\n1\r\n\r\n",      // no separator
      "",
  };
  for (const char* bytes : damaged) {
    Definition.separator = '!';
    Environment.targetPath = "D:\\STALE.DSN";
    Put("PROG/TAVRO.DEF", bytes);
    LoadEnvironment();
    SCOPED_TRACE(bytes);
    ExpectDefaults();
  }
}

// Every name is put after the data directory, so it must end in a "\" of its own:
// not one swallowed by a lead byte that a damaged file left at the end, and not
// one cut away at 80 bytes. What is read is saved and read back unchanged.
TEST_F(EnvironmentTest, DataDirectoryEndsInASeparatorOfItsOwn) {
  const std::string deep = "D:\\" + std::string(70, 'A') + "\\BCDEFGH";  // 80 bytes
  const struct {
    std::string line, directory;
  } cases[] = {
      {"D:\\DATA\x83", "D:\\DATA\\"},                    // "\x83\\" would read as one character
      {"D:\\\x83\\\x83", "D:\\\x83\\\\"},                // a whole character before the cut one stays
      {".\x83", "D:\\"},                                // what is left is the current directory
      {deep, deep.substr(0, 79) + "\\"},
      {deep.substr(0, 78) + "\x82\xA0", deep.substr(0, 78) + "\\"},  // no room: the character goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Put("PROG/TAVRO.DEF", c.line + "\r\nD:\\Q.DSN\r\n5\r\n\r\n1\r\n,\r\n");
    LoadEnvironment();
    EXPECT_EQ(Environment.dataDirectory, c.directory);
    ASSERT_TRUE(SaveEnvironment());
    Environment = EnvironmentRecord{};
    LoadEnvironment();
    EXPECT_EQ(Environment.dataDirectory, c.directory);
  }
}

// Paths are cut to 80 bytes; a cut that ends in a "." component is resolved at
// once, so that the path reads back as it was saved.
TEST_F(EnvironmentTest, PathsCutTo80BytesReadBackAsSaved) {
  const std::string folder = "D:\\" + std::string(75, 'A');
  Put("PROG/TAVRO.DEF", "D:\\\r\n" + folder + "\\.DSN\r\n5\r\n" + folder + "\\.$$$\r\n1\r\n,\r\n");
  LoadEnvironment();
  EXPECT_EQ(Environment.targetPath, folder);
  EXPECT_EQ(Environment.tempPath, folder);
  ASSERT_TRUE(SaveEnvironment());
  Environment = EnvironmentRecord{};
  LoadEnvironment();
  EXPECT_EQ(Environment.targetPath, folder);
  EXPECT_EQ(Environment.tempPath, folder);
}

TEST_F(EnvironmentTest, SavingNeeds256BytesAndAFailedWriteIsReported) {
  Put("PROG/TAVRO.DEF", "old");
  LoadEnvironment();
  SetFreeSpaceOverride('D', 255);
  Keys("x");
  EXPECT_FALSE(SaveEnvironment());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], U8(u8" ドライブの容量が足りないので、DEFﾌｧｲﾙを保存できません。"));
  EXPECT_EQ(Get("PROG/TAVRO.DEF"), "old");
  SetFreeSpaceOverride('D', 256);
  EXPECT_TRUE(SaveEnvironment());
  EXPECT_EQ(Get("PROG/TAVRO.DEF").substr(0, 5), "D:\\\r\n");

  // A read-only TAVRO.DEF cannot be replaced: the old one stays and the user hears of it.
  Put("PROG/TAVRO.DEF", "kept");
  chmod((dir + "/PROG/TAVRO.DEF").c_str(), 0444);
  messages.clear();
  Keys("x");
  EXPECT_FALSE(SaveEnvironment());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], U8(u8"ファイル D:\\PROG\\TAVRO.DEF の書き込みに失敗しました。"));
  EXPECT_EQ(Get("PROG/TAVRO.DEF"), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir + "/PROG/TAVRO.$$W"));
}

TEST_F(EnvironmentTest, TitleIsTheFirstLineCutTo80BytesWithoutAHalfCharacter) {
  Environment.targetPath = "D:\\Q.DSN";
  Put("Q.DSN", "Survey 2026\r\n0\r\n");
  ReadTitle();
  EXPECT_EQ(Definition.title, "Survey 2026");
  // 79 ASCII bytes and then a double-byte character: the character does not fit.
  Put("Q.DSN", std::string(79, 'a') + "\x88\x9F" + "\r\n");
  ReadTitle();
  EXPECT_EQ(Definition.title, std::string(79, 'a'));
  Put("Q.DSN", std::string(100, 'b') + "\r\n");
  ReadTitle();
  EXPECT_EQ(Definition.title, std::string(80, 'b'));
}

TEST_F(EnvironmentTest, CheckTargetNamesWhatIsMissing) {
  struct Case {
    const char* target;
    bool ok;
    const char8_t* message;
  } cases[] = {
      {"", false, u8"対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。"},
      {"D:\\", false, u8"対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。"},
      {"B:\\Q.DSN", false, u8"ドライブ B ：未準備or未接続です。"},
      {"D:\\NONE.DSN", false, u8"ファイル D:\\NONE.DSN がみつかりません。"},
      {"D:\\Q.DSN", true, nullptr},
  };
  Put("Q.DSN", "Title\r\n0\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    messages.clear();
    Environment.targetPath = c.target;
    Definition.title = "stale";
    EXPECT_EQ(CheckTarget(), c.ok);
    EXPECT_EQ(Definition.title, c.ok ? "Title" : "");
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], U8(c.message));
    } else {
      EXPECT_TRUE(messages.empty());
    }
    CloseAskKey();
  }
  // With 25 configured rows "no target" is left standing for the main menu.
  Environment.targetPath.clear();
  CheckTarget();
  EXPECT_TRUE(AskKeyOpen());
  CloseAskKey();
  InstallSettings.line0 = 20;
  CheckTarget();
  EXPECT_FALSE(AskKeyOpen());
}

TEST_F(EnvironmentTest, CheckTargetRefusesAWriteProtectedDrive) {
  Put("locked/Q.DSN", "T\r\n0\r\n");
  std::filesystem::create_directories(dir + "/ro");
  std::string result = dir + "/ro_result";
  pid_t pid = fork();
  if (pid == 0) {
    bool mounted = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount((dir + "/locked").c_str(), (dir + "/ro").c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, (dir + "/ro").c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (!mounted) _exit(77);
    SetDriveMapping('R', dir + "/ro");
    Environment.targetPath = "R:\\Q.DSN";
    bool ok = CheckTarget();
    std::ofstream(result) << ok << "|" << (messages.empty() ? "" : messages[0]);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no read-only bind mount here";
  std::ifstream in(result);
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(line, "0|" + U8(u8"ドライブ R ：書き込み禁止になっています。"));
}

TEST_F(EnvironmentTest, EveryMessageIsComposedAsTheTableSays) {
  FileSet.pointerPath = "D:\\Q.PTR";
  FileSet.answerPath = "D:\\Q.ANS";
  struct Case {
    int number;
    const char* insert;
    const char8_t* shown;
  } cases[] = {
      {1, "X", u8"対象が設定されていません。[4)新規設計]または[6)対象選択]をどうぞ。"},
      {2, "B", u8"ドライブ B ：未準備or未接続です。"},
      {3, "D:\\Q.DSN", u8"ファイル D:\\Q.DSN がみつかりません。"},
      {4, "A", u8"ドライブ A の空き容量が少なすぎます。"},
      {5, "X", u8"ファイルコピー失敗。TEMPFILE を残します。"},
      {6, "X", u8"同名ファイルが既に存在します。"},
      {7, "D:\\Q.ANS", u8"ファイル D:\\Q.ANS の書き込みに失敗しました。"},
      {8, "メモリー不足  ", u8"作業に失敗しました。メモリー不足  "},
      {9, "X", u8"データファイルをオープンできません。"},
      {10, "X", u8"データファイルが空っぽです。"},
      {11, "100", u8"データの読み込みにエラーがありました。100"},
      {12, "X", u8"途中で書き込めなくなりました。Disk full ? "},
      {13, "", u8"メモリが足りません。"},
      {13, "データを読み込めません。", u8"メモリが足りません。データを読み込めません。"},
      {14, "X", u8"D:\\Q.PTR と D:\\Q.ANS の関係が変です。"},
      {15, "A", u8"A ドライブの容量が足りないので、DEFﾌｧｲﾙを保存できません。"},
      {16, "A", u8"A ドライブの容量が足りなくなりました。データを保存できません。"},
      {17, "X", u8"結果の記録に失敗しました。"},
      {18, "X", u8"結果記録用ファイルを作成できません。"},
      {19, "空き容量不足", u8"一時作業用ファイルを作成できません。空き容量不足"},
      {20, "X", u8"一時作業用ファイルが読み込めません。"},
      {21, ".DSN", u8"ファイル拡張子は指定できません。.DSN"},
      {22, "X", u8"ディレクトリの指定が誤っています。"},
      {23, "A", u8"ドライブ A ：書き込み禁止になっています。"},
      {99, "!", u8"メモリーサイズの変更に失敗しました。!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(sjis::ToUtf8(ErrorMessageText(static_cast<MessageNumber>(c.number), c.insert)), U8(c.shown));
  }
  // Shown on the prompt line; numbers outside the table show nothing at all.
  ReportError(kMsg2DriveNotReady, 'R', "B");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], U8(u8"ドライブ B ：未準備or未接続です。"));
  EXPECT_TRUE(AskKeyOpen());
  CloseAskKey();
  for (int n : {0, 24, 98, 100, -1}) {
    EXPECT_EQ(ErrorMessageText(static_cast<MessageNumber>(n), "X"), "");
    ReportError(static_cast<MessageNumber>(n), 'W', "X");
  }
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EnvironmentTest, WorkDriveNeeds16000BytesAndAnExistingDirectory) {
  Environment.tempPath = "D:\\TEMPFILE.$$$";
  SetFreeSpaceOverride('D', 15999);
  EXPECT_FALSE(CheckWorkDrive());
  SetFreeSpaceOverride('D', 16000);
  EXPECT_TRUE(CheckWorkDrive());
  // The trial file is created and erased again.
  EXPECT_FALSE(std::filesystem::exists(dir + "/TEMPFILE.$$$"));
  Environment.tempPath = "B:\\TEMPFILE.$$$";
  EXPECT_FALSE(CheckWorkDrive());
  Environment.tempPath = "D:\\NODIR\\TEMPFILE.$$$";
  EXPECT_FALSE(CheckWorkDrive());
  std::vector<std::string> expected = {
      U8(u8"一時作業用ファイルを作成できません。空き容量不足"),
      U8(u8"一時作業用ファイルを作成できません。B ﾄﾞﾗｲﾌﾞ未準備"),
      U8(u8"一時作業用ファイルを作成できません。D:\\NODIR\\ ﾃﾞｨﾚｸﾄﾘなし"),
  };
  EXPECT_EQ(messages, expected);
  // An existing work file is used as it is.
  Put("T.$$$", "keep");
  Environment.tempPath = "D:\\T.$$$";
  EXPECT_TRUE(CheckWorkDrive());
  EXPECT_EQ(Get("T.$$$"), "keep");
}

TEST_F(EnvironmentTest, EnsureDirectoryAsksFirstAndSaysWhenItCannotCreate) {
  Put("FILE", "x");
  Keys("y");
  EXPECT_FALSE(EnsureDirectory("D:\\FILE\\SUB\\"));
  std::vector<std::string> expected = {
      U8(u8"ディレクトリ D:\\FILE\\SUB\\ がありません。新規作成 ? (y/n)"),
      U8(u8"ディレクトリを作成できません"),
  };
  EXPECT_EQ(messages, expected);
}

}  // namespace
