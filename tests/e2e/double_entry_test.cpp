// Double-entry verification through split input (main menu 7, entry 3) and the
// batch command: two clerks key the same questionnaires on their own disks, the
// keyings are compared, the differences settled in the entry screen, and the
// settled disk merged while the second one is held back.
#include <filesystem>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Record;

class DoubleEntryRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    std::filesystem::create_directories(dir + "/disk");
    design.names = {"番号", "性別", "年齢"};
  }
  std::map<std::string, std::string> Disk() const { return {{"TAVRO_DRIVES", "B=" + dir + "/disk"}}; }
  // The batch command's messages in English.
  const std::map<std::string, std::string> english = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  // The target and the data directory (where COMPARE.TXT goes) of the next runs.
  void Target(const std::string& dataDir, const std::string& target) {
    WriteFile("prog/TAVRO.DEF", dataDir + "\r\n" + target + "\r\n5\r\n\r\n1\r\n,\r\n");
  }
  void Set(const std::string& base, const std::vector<Record>& records) {
    WriteFile(base + ".DSN", fixture::DesignFile(design));
    fixture::Answers a = fixture::AnswerFiles(records);
    WriteFile(base + ".ANS", a.ans);
    WriteFile(base + ".PTR", a.ptr);
  }
  std::vector<Record> Records(const std::string& base) const {
    return fixture::ReadBack(ReadFile(base + ".ANS"), ReadFile(base + ".PTR"), 3);
  }
  // The keys that type the records into a fresh entry screen.
  static std::string Keyed(const std::vector<Record>& records) {
    std::string keys = "1";
    for (const Record& r : records)
      for (const std::string& v : r) keys += v + "<ENTER>";
    return keys + "<ESC>";
  }
  static std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }
  fixture::Design design;
};

const std::vector<Record> kFirst = {
    {"101", "1", "23"}, {"102", "2", "45"}, {"103", "1", "31"}, {"104", "2", "52"}, {"105", "1", "19"}};
// The second clerk: two keying errors (102's age, 103's sex) and 105 not keyed.
const std::vector<Record> kSecond = {{"101", "1", "23"}, {"102", "2", "54"}, {"103", "2", "31"}, {"104", "2", "52"}};

TEST_F(DoubleEntryRun, TwoDisksKeyedComparedSettledAndTheSettledOneMerged) {
  WriteFile("work/SURVEY.DSN", fixture::DesignFile(design));
  WriteFile("work/SURVEY.ANS", "");
  WriteFile("work/SURVEY.PTR", "");
  Target("D:\\", "D:\\SURVEY.DSN");
  // Distribution: disk 1 and disk 2 under their proposed names.
  TavroRun r = Run("71B<ENTER><ENTER><SPACE><ENTER><ENTER><ESC><ESC><ESC>y", {}, Disk());
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(Exists("disk/SURVE001.DSN") && Exists("disk/SURVE002.DSN"));

  // Each clerk keys the questionnaires on a disk.
  Target("B:\\", "B:\\SURVE001.DSN");
  ASSERT_EQ(Run(Keyed(kFirst) + "<ESC>y", {}, Disk()).exitCode, 0);
  Target("B:\\", "B:\\SURVE002.DSN");
  ASSERT_EQ(Run(Keyed(kSecond) + "<ESC>y", {}, Disk()).exitCode, 0);
  ASSERT_EQ(Records("disk/SURVE001"), kFirst);
  ASSERT_EQ(Records("disk/SURVE002"), kSecond);

  // The comparison, disk 1 the target: disk 2 is the second entry of the list,
  // paired by RecordId. In the walk f･8 takes 102's second age, RETURN keeps 103's
  // first sex.
  Target("B:\\", "B:\\SURVE001.DSN");
  r = Run("73<DUMP><DOWN><ENTER><DUMP><ENTER><DUMP><ROLLUP><DUMP><ENTER><DUMP><F8><DUMP><ENTER><DUMP><ESC><ESC>y", {},
          Disk());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 7u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     対象 B:\\SURVE001.ANS と２回目の入力を照合します。"));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" ファイル選択 B:\\ ")));
  EXPECT_EQ(RightTrimmed(r.Row(1, 11)), U8(u8"      ２回目の入力 = B:\\SURVE002.DSN"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 13)), U8(u8"      対応づけ  1)ＩＤ番号順 2)調査票番号の項目"));
  // The viewer: the counts on its first page, the list after ROLL UP.
  EXPECT_EQ(RightTrimmed(r.Row(2, 3)), U8(u8"  照合結果 : B:\\COMPARE.TXT"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 7)), U8(u8" 照合した件数        4"));
  EXPECT_TRUE(r.ScreenHas(3, U8(u8"       2           2     3] 年齢･ 「45」「54」")));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8"[Enter]:違いを訂正")));
  // The walk: record 2 with the cursor in the age and the second value under it.
  EXPECT_TRUE(r.ScreenHas(4, U8(u8"[ ID = 2 ]")));
  EXPECT_EQ(RightTrimmed(r.Row(4, 5)), U8(u8"    3] 年齢･ 45"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 6)), U8(u8"    ２回目 : 54"));
  EXPECT_TRUE(r.ScreenHas(4, U8(u8"違い 1/2  ２回目 ID = 2")));
  EXPECT_TRUE(r.ScreenHas(5, U8(u8"[ ID = 3 ]")));
  EXPECT_EQ(RightTrimmed(r.Row(5, 5)), U8(u8"    ２回目 : 2"));
  // Back in the split-input menu afterwards.
  EXPECT_TRUE(r.ScreenHas(6, U8(u8"3) 照合 (二重入力)")));

  EXPECT_EQ(ReadFile("disk/COMPARE.TXT"),
            Crlf({"照合：二重入力 / 対象 = B:\\SURVE001.DSN", "２回目 = B:\\SURVE002.DSN", "対応 = ＩＤ番号順",
                  "照合した件数        4", "違いのある件数      2", "違いのある項目数    2", "対象だけの件数      1",
                  "２回目だけの件数    0", "", "", "照合：項目ごとの違い", "項目            違い      率",
                  "   1] 番号･        0    0.0%", "   2] 性別･        1   25.0%", "   3] 年齢･        1   25.0%", "",
                  "", "照合：違いの一覧", "ID(対象)  ID(２回目)  項目 / 対象の値 / ２回目の値",
                  "       2           2     3] 年齢･ 「45」「54」", "       3           3     2] 性別･ 「1」「2」", "",
                  "", "照合：対応のないデータ", "ID(対象)  ID(２回目)  理由", "       5           -  対象だけ", "",
                  ""}));
  EXPECT_EQ(ReadFile("disk/COMPARE.CSV"),
            Crlf({"\"照合：二重入力\"", "\"対象\",\"B:\\SURVE001.DSN\"", "\"２回目\",\"B:\\SURVE002.DSN\"",
                  "\"対応\",\"ＩＤ番号順\"", "\"照合した件数\",4", "\"違いのある件数\",2", "\"違いのある項目数\",2",
                  "\"対象だけの件数\",1", "\"２回目だけの件数\",0", "", "", "\"照合：項目ごとの違い\"",
                  "\"項目\",\"項目名\",\"違い\",\"率(%)\"", "1,\"番号\",0,0.0", "2,\"性別\",1,25.0",
                  "3,\"年齢\",1,25.0", "", "", "\"照合：違いの一覧\"",
                  "\"ID(対象)\",\"ID(２回目)\",\"項目\",\"項目名\",\"対象の値\",\"２回目の値\"",
                  "2,2,3,\"年齢\",\"45\",\"54\"", "3,3,2,\"性別\",\"1\",\"2\"", "", "", "\"照合：対応のないデータ\"",
                  "\"ID(対象)\",\"ID(２回目)\",\"理由\",\"番号\"", "5,,\"対象だけ\",\"\"", "", ""}));
  // Both sets hold the settled values; disk 2 is marked as the second keying.
  std::vector<Record> settled = kFirst;
  settled[1][2] = "54";
  EXPECT_EQ(Records("disk/SURVE001"), settled);
  EXPECT_EQ(Records("disk/SURVE002"), (std::vector<Record>(settled.begin(), settled.begin() + 4)));
  EXPECT_EQ(ReadFile("disk/SURVE002.VFY"), "TAVRO VERIFY\r\nB:\\SURVE001.DSN\r\n");
  EXPECT_FALSE(Exists("disk/SURVE001.VFY"));

  // Compared again, by the questionnaire number this time: no difference, 105
  // only in the target.
  r = Run("73<DOWN><ENTER><RIGHT><ENTER><DUMP><ENTER><DUMP><ESC><ESC><ESC>y", {}, Disk());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"      調査票番号の項目 = 1"));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"対応 = 項目 1)番号 の値")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"違いのある項目数    0")));
  EXPECT_FALSE(r.ScreenHas(1, U8(u8"[Enter]:違いを訂正")));
  const std::string again = ReadFile("disk/COMPARE.TXT");
  EXPECT_NE(again.find("照合：違いの一覧\r\nID(対象)  ID(２回目)  項目 / 対象の値 / ２回目の値\r\nなし\r\n"),
            std::string::npos);
  EXPECT_NE(again.find("       5           -  対象だけ          「105」\r\n"), std::string::npos);

  // The office merges disk 1; disk 2 holds the same questionnaires, and its
  // merge asks first: "n" leaves it.
  Target("D:\\", "D:\\SURVEY.DSN");
  r = Run("72B<ENTER><ENTER><SPACE><ENTER><DOWN><ENTER><DUMP>n<DUMP><ESC><ESC>y", {}, Disk());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"      ファイル B:\\SURVE002.DSN は照合に使った２回目の入力です。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 14)), U8(u8"      統合すると、そのデータが２度目として加わります。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"      それでも統合 ? (y/n)"));
  EXPECT_EQ(Records("work/SURVEY"), settled);
  EXPECT_TRUE(Exists("disk/SURVE001.BKQ") && !Exists("disk/SURVE001.ANS"));
  EXPECT_TRUE(Exists("disk/SURVE002.ANS") && !Exists("disk/SURVE002.BKQ"));
}

// Another structure is refused with what differs; the target itself cannot be
// its own second keying.
TEST_F(DoubleEntryRun, AnotherStructureOrTheTargetItselfIsRefused) {
  Set("work/FIRST", kFirst);
  fixture::Design other = design;
  other.names = {"番号", "性別"};
  other.separator = ';';
  WriteFile("work/OTHER.DSN", fixture::DesignFile(other));
  WriteFile("work/OTHER.ANS", "");
  WriteFile("work/OTHER.PTR", "");
  Target("D:\\", "D:\\FIRST.DSN");
  TavroRun r = Run("73<ENTER><DUMP><ENTER><DOWN><ENTER><DUMP><ESC><ESC><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GT(r.ScreensWith(U8(u8"対象そのものとは照合できません。")), 0);
  EXPECT_GT(r.ScreensWith(U8(u8" 違い : 項目数 2 と 3、分離記号 [;] と [,]")), 0);
  EXPECT_FALSE(Exists("work/COMPARE.TXT") || Exists("work/OTHER.VFY") || Exists("work/FIRST.VFY"));
}

TEST_F(DoubleEntryRun, TheBatchCommandListsOnStandardOutputAndSaysByItsExitStatus) {
  Set("work/FIRST", kFirst);
  Set("work/SECOND", {{"101", "1", "23"}, {"102", "2", "45"}, {"104", "2", "52"}, {"105", "1", "91"}});
  // By the questionnaire number (named), the CSV into a host path.
  TavroRun r = Run("", {"compare", "FIRST.DSN", "D:\\SECOND.DSN", "--key", U8(u8"番号"), "--out", dir + "/diff.csv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.stderrText, "");
  EXPECT_NE(r.stdoutText.find("照合した件数        4\r\n違いのある件数      1\r\n"), std::string::npos);
  EXPECT_NE(r.stdoutText.find("       5           4     3] 年齢･ 「19」「91」\r\n"), std::string::npos);
  EXPECT_NE(r.stdoutText.find("       3           -  対象だけ          「103」\r\n"), std::string::npos);
  EXPECT_NE(ReadFile("diff.csv").find("5,4,3,\"年齢\",\"19\",\"91\"\r\n"), std::string::npos);
  EXPECT_TRUE(Exists("work/SECOND.VFY"));
  // The listing is the one the screen writes.
  const std::string listing = r.stdoutText;
  EXPECT_EQ(listing.rfind("照合：二重入力 / 対象 = D:\\FIRST.DSN\r\n２回目 = D:\\SECOND.DSN\r\n対応 = 項目 1)番号 の値\r\n", 0), 0u);

  // Equal sets: status 0.
  Set("work/SECOND", kFirst);
  r = Run("", {"compare", "FIRST.DSN", "SECOND.DSN"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.stdoutText.find("違いのある項目数    0\r\n"), std::string::npos);

  // Errors: status 2, a message, nothing on standard output and no CSV.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"compare", "FIRST.DSN"}, "two design files are needed"},
      {{"compare", "FIRST.DSN", "SECOND.DSN", "--key", "9"}, "--key 9: no such item (1-3 or a name)"},
      {{"compare", "FIRST.DSN", "SECOND.DSN", "--key", U8(u8"氏名")}, "no such item"},
      {{"compare", "FIRST.DSN", "SECOND.DSN", "--out", "FIRST.ANS"}, "is a file of a set compared"},
      {{"compare", "FIRST.DSN", "NONE.DSN", "--out", "x.csv"}, "NONE.DSN: cannot be read"},
      {{"compare", "FIRST.DSN", "FIRST.DSN"}, "the same set"},
      {{"compare", "FIRST.DSN", "SECOND.DSN", "--width"}, "--width: unknown option"},
  };
  for (const Case& c : cases) {
    r = Run("", c.args, english);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "") << c.message;
  }
  EXPECT_FALSE(Exists("work/x.csv") || Exists("work/X.CSV"));
  // A missing answer file, and another structure.
  std::filesystem::remove(dir + "/work/SECOND.PTR");
  r = Run("", {"compare", "FIRST.DSN", "SECOND.DSN", "--out", "x.csv"}, english);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("D:\\SECOND.PTR: no such file"), std::string::npos) << r.stderrText;
  EXPECT_FALSE(Exists("work/SECOND.PTR") || Exists("work/X.CSV"));
  fixture::Design other = design;
  other.title = "別の調査";
  WriteFile("work/SECOND.DSN", fixture::DesignFile(other));
  r = Run("", {"compare", "FIRST.DSN", "SECOND.DSN"}, english);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("the designs differ: " + U8(u8"タイトル")), std::string::npos) << r.stderrText;
}

}  // namespace
