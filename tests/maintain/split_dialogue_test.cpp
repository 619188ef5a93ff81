// Distribution and merge called directly with scripted keys: what they refuse
// and report, and that the target's files and a disk's data survive it.
#include <filesystem>

#include "../core/data_files_fixture.h"
#include "core/definition.h"
#include "core/environment.h"
#include "maintain/split_input.h"
#include "maintenance_fixture.h"
#include "platform/dos_drives.h"
#include "ui/program_paths.h"
#include "ui/settings.h"

namespace {

using fixture::Entry;

class SplitDialogue : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    std::filesystem::create_directories(dir + "/disk");
    std::filesystem::create_directories(dir + "/prog");
    SetDriveMapping('B', dir + "/disk");
    // The program lies on a drive of its own, E:.
    SetDriveMapping('E', dir + "/prog");
    saved = {programDirectory, programName, programExtension, homeDir, InstallSettings.settingsPath};
    programDirectory = "E:\\";
    programName = "TAVRO";
    programExtension = ".EXE";
    homeDir = "E:\\";
    InstallSettings.settingsPath = "";
    Put("prog/TAVRO", "program");
    fixture::Design d;
    d.names = {"Q1", "Q2"};
    design = fixture::DesignFile(d);
    Put("SURVEY.DSN", design);
    fixture::Answers a = fixture::AnswerFiles({{"t1", "x"}, {"t2", "x"}});
    ans = a.ans;
    ptr = a.ptr;
    Put("SURVEY.ANS", ans);
    Put("SURVEY.PTR", ptr);
    Environment.targetPath = "D:\\SURVEY.DSN";
    Environment.dataDirectory = "D:\\";
    Environment.tempPath = "D:\\TEMPFILE.$$$";
  }
  void TearDown() override {
    SetDriveMapping('B', "");
    SetDriveMapping('E', "");
    programDirectory = saved[0];
    programName = saved[1];
    programExtension = saved[2];
    homeDir = saved[3];
    InstallSettings.settingsPath = saved[4];
    DataFilesTest::TearDown();
  }
  bool TargetUnchanged() { return Get("SURVEY.DSN") == design && Get("SURVEY.ANS") == ans && Get("SURVEY.PTR") == ptr; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const ShownMessage& m : messages) t.push_back(m.text);
    return t;
  }
  std::string design, ans, ptr;
  std::vector<Text> saved;
};

TEST_F(SplitDialogue, DistributionRefusesTheProgramsFolderAndKeepsWhatADiskHolds) {
  // E: is the program's drive and is refused; B: takes disk 1.
  Keys("EB<ENTER><ENTER><ESC>");
  DistributeDisks();
  EXPECT_EQ(Texts(), (std::vector<std::string>{U8(u8"TAVROｼｽﾃﾑﾄﾞﾗｲﾌﾞ は不適当です。")}));
  EXPECT_EQ(Get("disk/SURVE001.DSN"), design);
  EXPECT_EQ(Get("disk/TAVRO"), "program");
  EXPECT_EQ(Environment.targetPath, "D:\\SURVEY.DSN");

  // Records entered on the disk are not emptied unasked.
  messages.clear();
  Put("disk/SURVE001.ANS", "d1,x,*****\r\n");
  Keys("B<ENTER><ENTER>n<ESC>");
  DistributeDisks();
  EXPECT_EQ(Texts(), (std::vector<std::string>{U8(u8" 同名 ANS ﾌｧｲﾙ が存在します。上書き Ok ?")}));
  EXPECT_EQ(Get("disk/SURVE001.ANS"), "d1,x,*****\r\n");

  // A drive mapped onto the program's folder is the program's drive as well.
  messages.clear();
  SetDriveMapping('F', dir + "/prog");
  Keys("F<ESC>");
  DistributeDisks();
  EXPECT_EQ(Texts(), (std::vector<std::string>{U8(u8"TAVROｼｽﾃﾑﾄﾞﾗｲﾌﾞ は不適当です。")}));
  SetDriveMapping('F', "");
  EXPECT_TRUE(TargetUnchanged());
}

TEST_F(SplitDialogue, ADiskInTheTargetsFolderCannotTakeTheTargetsName) {
  SetDriveMapping('B', dir);
  // The cursor stands on the field's last byte: DEL, then BS for the rest.
  Keys("B<DEL><BS><BS><BS><BS><BS><BS><BS>SURVEY<ENTER><ENTER><ESC>");
  DistributeDisks();
  EXPECT_EQ(Texts(), (std::vector<std::string>{U8(u8"同名ファイルが既に存在します。")}));
  EXPECT_TRUE(TargetUnchanged());
}

TEST_F(SplitDialogue, ADiskNameNoDiskCanHoldIsSaidAndAskedAgain) {
  // A blank inside, a "*", nothing at all; then ESC at the name.
  const std::string clear = "<DEL><BS><BS><BS><BS><BS><BS><BS>";
  Keys("B" + clear + "A B<ENTER>" + clear + "A*<ENTER>" + clear + "<ENTER><ESC>");
  DistributeDisks();
  const std::string refused = U8(u8"ファイル名に使えない文字が含まれています");
  EXPECT_EQ(Texts(), (std::vector<std::string>{refused, refused, U8(u8"ファイル名を入力してください")}));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/disk"));
  EXPECT_TRUE(TargetUnchanged());
}

TEST_F(SplitDialogue, ADesignThatCannotBeSavedOnTheDiskEndsTheDistribution) {
  std::filesystem::create_directories(dir + "/disk/SURVE001.DSN");
  Keys("B<ENTER><ENTER><ENTER>");
  DistributeDisks();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, U8(u8"作業に失敗しました。転送先ディスクを点検してください。"));
  EXPECT_FALSE(Has("disk/SURVE001.ANS"));
  EXPECT_EQ(Environment.targetPath, "D:\\SURVEY.DSN");
  EXPECT_TRUE(TargetUnchanged());
}

class MergeDialogue : public SplitDialogue {
 protected:
  void SetUp() override {
    SplitDialogue::SetUp();
    Put("disk/SURVE001.DSN", design);
    Put("disk/SURVE001.ANS", "d1,x,*****\r\nd2,x,*****\r\n");
    Put("disk/SURVE001.PTR", Entry(0) + Entry(12));
  }
};

TEST_F(MergeDialogue, ReportsAndLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::string diskPtr;
    int64_t freeD;
    const char8_t* message;
  } cases[] = {
      {"pointer inside a line", Entry(0) + Entry(5), -1, u8"B:\\SURVE001.PTR と B:\\SURVE001.ANS の関係が変です。"},
      {"no room", Entry(0) + Entry(12), 50, u8"ドライブ D の空き容量が少なすぎます。"},
  };
  for (const Case& c : cases) {
    messages.clear();
    Put("disk/SURVE001.PTR", c.diskPtr);
    SetFreeSpaceOverride('D', c.freeD);
    Keys("B<ENTER><ENTER><ENTER>");
    MergeDisks();
    SetFreeSpaceOverride('D', -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{U8(c.message)})) << c.what;
    EXPECT_TRUE(TargetUnchanged()) << c.what;
    EXPECT_TRUE(Has("disk/SURVE001.PTR") && Has("disk/SURVE001.ANS")) << c.what;
  }
}

TEST_F(MergeDialogue, AMergedDiskHasNothingLeftToMerge) {
  Keys("B<ENTER><ENTER><ESC>");
  MergeDisks();
  EXPECT_TRUE(messages.empty());
  const std::string merged = Get("SURVEY.ANS");
  EXPECT_EQ(merged, ans + "d1,x,*****\r\nd2,x,*****\r\n");
  messages.clear();
  Keys("B<ENTER><ENTER>");
  MergeDisks();
  // The disk's records are kept as .BKQ and .BKS: it says so rather than "not found".
  EXPECT_EQ(Texts(), (std::vector<std::string>{U8(u8"ファイル B:\\SURVE001.DSN のデータは統合済みです。")}));
  EXPECT_EQ(Get("SURVEY.ANS"), merged);
}

TEST_F(MergeDialogue, TheTargetsFolderIsNoDisk) {
  // D: holds the target; B: mapped onto the same folder is the same drive.
  SetDriveMapping('B', dir);
  Keys("DB<ESC>");
  MergeDisks();
  const std::string refusal = U8(u8"現対象ファイル(統合先)のドライブは不適当です。");
  EXPECT_EQ(Texts(), (std::vector<std::string>{refusal, refusal}));
  EXPECT_TRUE(TargetUnchanged());
}

}  // namespace
