// Split input through main-menu entry 7, driven by key scripts: the disks that
// distribution writes (a drive letter mapped onto a folder), records entered on
// a disk with the program copied there, and the merge of the disks' records.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

extern char** environ;

namespace {

using fixture::Entry;
using fixture::Record;

const std::string kMark = "\xBA\xDE\xD0\x24";

class SplitRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    std::filesystem::create_directories(dir + "/disk");
  }
  std::map<std::string, std::string> DiskDrive() const { return {{"TAVRO_DRIVES", "B=" + dir + "/disk"}}; }

  // Runs the program at exe (relative to the run folder) in the folder cwd, as a
  // user would start the copy on a disk: keys, screen dumps and exit status.
  TavroRun RunIn(const std::string& exe, const std::string& cwd, const std::string& keys,
                 const std::map<std::string, std::string>& env) {
    TavroRun run;
    WriteFile("keys2.txt", keys);
    const std::string screen = dir + "/screen2.txt";
    std::filesystem::remove(screen);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      std::string name = kv.substr(0, kv.find('='));
      if (name == "TAVRO" || name == "QZ" || name == "TMP" || name.rfind("TAVRO_", 0) == 0) continue;
      vars.push_back(kv);
    }
    vars.push_back("TAVRO_KEYS=" + dir + "/keys2.txt");
    vars.push_back("TAVRO_SCREEN=" + screen);
    for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : vars) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = dir + "/" + exe, folder = dir + "/" + cwd;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << path << ": " << rc;
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(screen, std::ios::binary);
    std::vector<std::string> current;
    for (std::string line; std::getline(in, line);) {
      if (line == std::string(80, '=')) {
        run.screens.push_back(current);
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    return run;
  }
};

TEST_F(SplitRun, ADiskCarriesTheProgramAndAnEmptyFileSetThatWorkInItsOwnFolder) {
  CopyFromSource("examples/data", "work");
  CopyFromSource("examples/TAVSET.INI", "prog/TAVSET.INI");
  WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
  WriteFile("prog/TAVRO.HLP", "help pages\r\n");
  const std::string def = ReadFile("prog/TAVRO.DEF");
  // C: (the program's drive) is refused; B: takes disk 1 as SURVE001 (the cursor
  // stands on the proposal's last byte), then disk 2 is proposed as SAMPL002 and
  // the distribution ends.
  TavroRun r = Run(
      "71<DUMP>CB<DUMP><DEL><BS><BS><BS><BS><BS><BS><BS>SURVE001<ENTER><DUMP><ENTER><DUMP>"
      "<SPACE><DUMP><ESC><DUMP><ESC><ESC>y",
      {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 6u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     手分け入力を行うためにファイルを転送します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"      転送先フロッピードライブは ? (A～D)"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 11)), U8(u8"      転送先フロッピードライブは ? (A～D) B"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 14)), U8(u8"      転送後ファイル名 = B:\\SAMPL001"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 16)), U8(u8"      ドライブ B に 1 番目のディスクを入れてください。Hit Any key"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 16)), U8(u8"      B:\\SURVE001(.DSN/.PTR/.ANS) を作成しました。"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 18)), U8(u8"      続けますか ?  [ESC]:おわり"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 14)), U8(u8"      転送後ファイル名 = B:\\SAMPL002"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 16)), "");

  // The disk: the program, its settings and help, an environment without drive
  // letters, the design under the new name, empty data files.
  EXPECT_EQ(ReadFile("disk/TAVRO"), ReadFile("prog/tavro"));
  struct stat st;
  ASSERT_EQ(stat((dir + "/disk/TAVRO").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(ReadFile("disk/TAVRO.INI"), ReadFile("prog/TAVSET.INI"));
  EXPECT_EQ(ReadFile("disk/TAVRO.HLP"), "help pages\r\n");
  EXPECT_EQ(ReadFile("disk/TAVRO.DEF"), "\\\r\n\\SURVE001.DSN\r\n5\r\n\\TEMPFILE.$$$\r\n1\r\n,\r\n");
  EXPECT_EQ(ReadFile("disk/SURVE001.DSN"), ReadFile("work/SAMPLE.DSN"));
  EXPECT_TRUE(Exists("disk/SURVE001.PTR") && Exists("disk/SURVE001.ANS"));
  EXPECT_EQ(ReadFile("disk/SURVE001.PTR") + ReadFile("disk/SURVE001.ANS"), "");
  EXPECT_FALSE(Exists("disk/SAMPL002.DSN"));
  // The program's own environment still names the target.
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), def);

  // The copy started in the disk's folder, the disk mapped as A: besides: two
  // records entered on the disk.
  TavroRun d = RunIn("disk/TAVRO", "disk", "<DUMP>11<F2>2<ESC><ESC>y", {{"TAVRO_DRIVES", "A=" + dir + "/disk"}});
  EXPECT_EQ(d.exitCode, 0);
  ASSERT_GE(d.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(d.Row(0, 3)), U8(u8"   対象 : D:\\SURVE001.DSN  サービス利用アンケート（サンプル）"));
  EXPECT_EQ(ReadFile("disk/SURVE001.ANS"), "1,,,,,,,,,,,,*****\r\n2,,,,,,,,,,,,*****\r\n");
  EXPECT_EQ(ReadFile("disk/SURVE001.PTR"), Entry(0) + Entry(20));
  EXPECT_EQ(ReadFile("disk/SURVE001.DSN"), ReadFile("work/SAMPLE.DSN"));
}

class MergeRun : public SplitRun {
 protected:
  void SetUp() override {
    SplitRun::SetUp();
    design.names = {"Q1", "Q2"};
    WriteFile("work/SURVEY.DSN", fixture::DesignFile(design));
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile("D:\\SURVEY.DSN"));
    std::vector<Record> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back({"t" + std::to_string(i), "x"});
    fixture::Answers a = fixture::AnswerFiles(twenty);
    WriteFile("work/SURVEY.ANS", a.ans);
    WriteFile("work/SURVEY.PTR", a.ptr);
    WriteFile("disk/SURVE001.DSN", fixture::DesignFile(design));
    WriteFile("disk/SURVE002.DSN", fixture::DesignFile(design));
    // Disk 1: its record 2 grew and was appended, the old line marked.
    disk1Ans = "a1,x,*****\r\n" + kMark + ",x,*****\r\na3,x,*****\r\na4,x,*****\r\na5,x,*****\r\na2,longer,*****\r\n";
    disk1Ptr = Entry(0) + Entry(62) + Entry(26) + Entry(38) + Entry(50);
    WriteFile("disk/SURVE001.ANS", disk1Ans);
    WriteFile("disk/SURVE001.PTR", disk1Ptr);
    fixture::Answers b = fixture::AnswerFiles({{"b1", "y"}, {"b2", "y"}, {"b3", "y"}, {"b4", "y"}, {"b5", "y"}});
    WriteFile("disk/SURVE002.ANS", b.ans);
    WriteFile("disk/SURVE002.PTR", b.ptr);
    disk2Ans = b.ans;
    disk2Ptr = b.ptr;
    targetAns = a.ans;
    targetPtr = a.ptr;
  }
  std::vector<Record> Records() {
    return fixture::ReadBack(ReadFile("work/SURVEY.ANS"), ReadFile("work/SURVEY.PTR"), 2);
  }
  fixture::Design design;
  std::string disk1Ans, disk1Ptr, disk2Ans, disk2Ptr, targetAns, targetPtr;
};

TEST_F(MergeRun, TwoDisksOfFiveFollowTwentyRecords) {
  // Disk 1 is the first entry of the list, disk 2 the second.
  TavroRun r = Run("72<DUMP>B<DUMP><ENTER><DUMP><ENTER><DUMP><ENTER><DUMP><ENTER><DOWN><ENTER><DUMP><ESC><ESC><ESC>y",
                   {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 6u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     手分けデータを D:\\SURVEY.ANS に統合します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"      手分けデータのフロッピードライブは ? (A～D)"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 11)), U8(u8"      ドライブ B に 1 番目のディスクをセットしてください。Hit Any key"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 11)), U8(u8"      分担ファイルを選択してください"));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" ファイル選択 B:\\ ")));
  EXPECT_EQ(RightTrimmed(r.Row(3, 13)), U8(u8"      作業終了しました。"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 15)), U8(u8"      続けますか。  [ESC]:終了"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 11)), U8(u8"      ドライブ B に 2 番目のディスクをセットしてください。Hit Any key"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 13)), "");

  // RecordIds 21-25 in disk 1's pointer order, 26-30 from disk 2; each line whole.
  EXPECT_EQ(ReadFile("work/SURVEY.ANS"),
            targetAns + "a1,x,*****\r\na2,longer,*****\r\na3,x,*****\r\na4,x,*****\r\na5,x,*****\r\n" + disk2Ans);
  std::string ptr = targetPtr;
  int32_t at = static_cast<int32_t>(targetAns.size());
  for (int len : {12, 17, 12, 12, 12, 12, 12, 12, 12, 12}) {
    ptr += Entry(at);
    at += len;
  }
  EXPECT_EQ(ReadFile("work/SURVEY.PTR"), ptr);
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 30u);
  EXPECT_EQ(records[20], (Record{"a1", "x"}));
  EXPECT_EQ(records[21], (Record{"a2", "longer"}));
  EXPECT_EQ(records[24], (Record{"a5", "x"}));
  EXPECT_EQ(records[25], (Record{"b1", "y"}));
  EXPECT_EQ(records[29], (Record{"b5", "y"}));

  // The disks' files now have the names of a backup set.
  for (const auto& [name, ans, ptr2] :
       {std::tuple{"SURVE001", disk1Ans, disk1Ptr}, std::tuple{"SURVE002", disk2Ans, disk2Ptr}}) {
    const std::string base = std::string("disk/") + name;
    EXPECT_FALSE(Exists(base + ".ANS") || Exists(base + ".PTR")) << name;
    EXPECT_EQ(ReadFile(base + ".BKQ"), ans) << name;
    EXPECT_EQ(ReadFile(base + ".BKS"), ptr2) << name;
  }

  // The same disk again: nothing is left to merge.
  const std::string ans = ReadFile("work/SURVEY.ANS");
  r = Run("72B<ENTER><ENTER><DUMP><ESC><ESC>y", {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/SURVEY.ANS"), ans);
  EXPECT_EQ(ReadFile("work/SURVEY.PTR"), ptr);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"      分担入力  設定/統合"));
}

// A merge stopped at any change of a file (as by a kill) leaves the target with
// its old records or with the disk's appended, every pointer at a line of its
// answer file.
TEST_F(MergeRun, AStoppedMergeNeverPointsPastTheAnswerFile) {
  const std::string keys = "72B<ENTER><ENTER><ESC><ESC><ESC>y";
  int crashes = 0, sawOld = 0, sawMerged = 0;
  for (int n = 1; n < 100; ++n) {
    WriteFile("work/SURVEY.ANS", targetAns);
    WriteFile("work/SURVEY.PTR", targetPtr);
    WriteFile("disk/SURVE001.ANS", disk1Ans);
    WriteFile("disk/SURVE001.PTR", disk1Ptr);
    std::filesystem::remove(dir + "/disk/SURVE001.BKQ");
    std::filesystem::remove(dir + "/disk/SURVE001.BKS");
    // What the stopped run before left for the next opening (a journal and the
    // new pointer table) belongs to the files just put back.
    for (const char* left : {"work/SURVEY.$$J", "work/SURVEY.$$K", "work/SURVEY.$$P"})
      std::filesystem::remove(dir + "/" + left);
    std::map<std::string, std::string> env = DiskDrive();
    env["TAVRO_CRASH_AT"] = std::to_string(n);
    TavroRun r = Run(keys, {}, env);
    if (r.exitCode != 137) {
      EXPECT_EQ(r.exitCode, 0) << n;
      EXPECT_EQ(Records().size(), 25u) << n;
      break;
    }
    ++crashes;
    const std::string ans = ReadFile("work/SURVEY.ANS");
    const std::vector<int32_t> ptr = fixture::Pointers(ReadFile("work/SURVEY.PTR"));
    for (int32_t offset : ptr) {
      EXPECT_TRUE(offset >= 0 && static_cast<size_t>(offset) < ans.size()) << n;
      EXPECT_TRUE(offset == 0 || ans[static_cast<size_t>(offset) - 1] == '\n') << n;
    }
    std::vector<Record> records = Records();
    ASSERT_TRUE(records.size() == 20u || records.size() == 25u) << n;
    if (records.size() == 20u) ++sawOld;
    else ++sawMerged;
    EXPECT_EQ(ans.substr(0, targetAns.size()), targetAns) << n;
    if (records.size() == 25u) {
      EXPECT_EQ(records[21], (Record{"a2", "longer"})) << n;
    }
  }
  EXPECT_GT(crashes, 5);
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawMerged, 0);
}

TEST_F(MergeRun, ADiskOfAnotherStructureIsMergedOnlyWhenForced) {
  fixture::Design other = design;
  other.title = "別の調査";
  WriteFile("disk/SURVE001.DSN", fixture::DesignFile(other));
  std::filesystem::remove(dir + "/disk/SURVE002.DSN");
  TavroRun r = Run("72B<ENTER><ENTER><DUMP>n<DUMP><ESC><ESC>y", {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"      ファイル B:\\SURVE001.DSN と D:\\SURVEY.DSN の構造が異なります。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 14)), U8(u8"      違い : タイトル"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"      強制統合 ? (y/n)"));
  EXPECT_EQ(ReadFile("work/SURVEY.ANS"), targetAns);
  EXPECT_EQ(ReadFile("work/SURVEY.PTR"), targetPtr);
  EXPECT_EQ(ReadFile("disk/SURVE001.ANS"), disk1Ans);

  r = Run("72B<ENTER><ENTER>y<ESC><ESC><ESC>y", {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 25u);
  EXPECT_EQ(records[21], (Record{"a2", "longer"}));
  EXPECT_EQ(ReadFile("disk/SURVE001.BKQ"), disk1Ans);
  EXPECT_FALSE(Exists("disk/SURVE001.ANS"));
}

// A disk made with another separator (and another item count): the question
// names both differences, and the forced merge writes the disk's records with
// the target's separator, a comma inside a value turned into a blank as a
// design change turns it.
TEST_F(MergeRun, AForcedMergeOfAnotherSeparatorWritesTheTargetsSeparator) {
  fixture::Design other = design;
  other.names = {"Q1", "Q2", "Q3"};
  other.separator = ';';
  WriteFile("disk/SURVE001.DSN", fixture::DesignFile(other));
  std::filesystem::remove(dir + "/disk/SURVE002.DSN");
  fixture::Answers d = fixture::AnswerFiles({{"a1", "x,y", "1"}, {"a2", "", "2"}}, ';');
  WriteFile("disk/SURVE001.ANS", d.ans);
  WriteFile("disk/SURVE001.PTR", d.ptr);
  TavroRun r = Run("72B<ENTER><ENTER><DUMP>y<ESC><ESC><ESC>y", {}, DiskDrive());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 14)), U8(u8"      違い : 項目数 3 と 2、分離記号 [;] と [,]"));
  const std::string ans = ReadFile("work/SURVEY.ANS");
  EXPECT_EQ(ans.substr(targetAns.size()), "a1,x y,1,*****\r\na2,,2,*****\r\n");
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 22u);
  EXPECT_EQ(records[20], (Record{"a1", "x y"}));
  EXPECT_EQ(records[21], (Record{"a2", ""}));
  EXPECT_EQ(ReadFile("disk/SURVE001.BKQ"), d.ans);
}

}  // namespace
