// What the maintenance jobs tell the user when they refuse or stop, and that
// they then leave the file set as it was. The jobs are called directly with
// scripted keys; the messages are caught as AskKey shows them.
#include <filesystem>

#include "../core/data_files_fixture.h"
#include "maintain/backup.h"
#include "maintain/clean_up.h"
#include "maintain/csv_export.h"
#include "maintain/csv_import.h"
#include "maintenance_fixture.h"
#include "platform/dos_drives.h"

namespace {

std::string Erase(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<BS>";
  return s;
}

class MaintenanceMessages : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    fixture::Design d;
    d.names = {"番号", "値"};
    design = fixture::DesignFile(d);
    Put("SAMPLE.DSN", design);
    fixture::Answers a = fixture::AnswerFiles({{"1", "a"}, {"2", "b"}});
    ans = a.ans;
    ptr = a.ptr;
    Put("SAMPLE.ANS", ans);
    Put("SAMPLE.PTR", ptr);
    Environment.targetPath = "D:\\SAMPLE.DSN";
    Environment.tempPath = "D:\\TEMPFILE.$$$";
    Environment.dataDirectory = "D:\\";
  }
  // The one message shown, UTF-8.
  std::string Message() {
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? std::string() : messages.back().text;
  }
  bool SetUnchanged() { return Get("SAMPLE.DSN") == design && Get("SAMPLE.ANS") == ans && Get("SAMPLE.PTR") == ptr; }
  std::string design, ans, ptr;
  ExchangeFlags flags{};
};

TEST_F(MaintenanceMessages, ExportRefusesBadPaths) {
  struct Case {
    const char* path;
    const char8_t* message;
  } cases[] = {
      {"D:\\NONE\\X.CSV", u8"ディレクトリの指定が誤っています。"},
      {"D:\\SAMPLE.ANS", u8"同名ファイルが既に存在します。"},
      {"D:\\SAMPLE.DSN", u8"同名ファイルが既に存在します。"},
      {"Q:\\X.CSV", u8"ドライブ Q ：未準備or未接続です。"},
  };
  for (const Case& c : cases) {
    messages.clear();
    Keys(Erase(13) + c.path + "<ENTER>");
    ExportCsv(flags);
    EXPECT_EQ(Message(), U8(c.message)) << c.path;
    EXPECT_TRUE(SetUnchanged()) << c.path;
  }
}

TEST_F(MaintenanceMessages, AStoppedExportLeavesTheOldFile) {
  // Record 2 points into the middle of record 1's line.
  Put("SAMPLE.PTR", fixture::Entry(0) + fixture::Entry(2));
  ptr = Get("SAMPLE.PTR");
  Put("SAMPLE.CSV", "old export\r\n");
  Keys("<ENTER>y<ENTER><ENTER><F6><F10><ENTER>");
  ExportCsv(flags);
  EXPECT_EQ(Message(), U8(u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。"));
  EXPECT_EQ(Get("SAMPLE.CSV"), "old export\r\n");
  EXPECT_FALSE(Has("SAMPLE.$$X"));
  // Neither the flags nor the exchange are remembered after a stopped run.
  EXPECT_TRUE(SetUnchanged());
}

TEST_F(MaintenanceMessages, ImportRefusals) {
  Keys(Erase(13) + "D:\\NONE.CSV<ENTER>");
  ImportCsv(flags);
  EXPECT_EQ(Message(), U8(u8"ファイル D:\\NONE.CSV がみつかりません。"));

  // A pointer into the middle of a line stops the job before it asks anything:
  // message 14 on the row above its usual one, the pointer rebuild named below it.
  messages.clear();
  Put("SAMPLE.PTR", fixture::Entry(0) + fixture::Entry(2));
  ptr = Get("SAMPLE.PTR");
  Put("SAMPLE.CSV", "x\r\ny\r\n");
  Keys("<ENTER><ENTER><ENTER><F1><F10>y<ENTER>");
  ImportCsv(flags);
  ASSERT_EQ(messages.size(), 1u);
  const std::string above = messages[0].screen[21];
  EXPECT_EQ(above.substr(9, above.find_last_not_of(' ') - 8), U8(u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。"));
  EXPECT_EQ(messages[0].text, U8(u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。\n"
                                 u8"ﾒｲﾝﾒﾆｭｰ[O)オプション]の[1) *.PTR 再構築]を実行してください。"));
  EXPECT_TRUE(SetUnchanged());
  EXPECT_FALSE(Has("SAMPLE.$$A") || Has("SAMPLE.$$P"));
}

// A range that holds no record ends the exchange jobs with a word, not in silence.
TEST_F(MaintenanceMessages, RangesWithoutRecordsAreSaid) {
  Put("SAMPLE.CSV", "x\r\n");
  const std::string range = U8(u8"範囲は 1～2 の中で、開始ＩＤ ≦ 終了ＩＤ として下さい。");
  const std::string importRange = U8(u8"開始ＩＤ は 1 以上、終了ＩＤ は 開始ＩＤ 以上にして下さい。");
  struct Case {
    const char* name;
    bool import;
    std::string keys;  // after the path, which stays as proposed
    std::string message;
  };
  const std::vector<Case> cases = {
      {"export from 0", false, "<BS>0<ENTER><ENTER>", range},
      {"export reversed", false, "<BS>2<ENTER><BS>1<ENTER>", range},
      {"export beyond the last record", false, "<ENTER><BS>3<ENTER>", range},
      {"import from 0", true, "<BS>0<ENTER><ENTER>", importRange},
      {"import reversed", true, "<BS>2<ENTER><BS>1<ENTER>", importRange},
  };
  for (const Case& c : cases) {
    messages.clear();
    // The CSV file exists: the export asks before it is overwritten.
    Keys(std::string("<ENTER>") + (c.import ? "" : "y") + c.keys);
    if (c.import)
      ImportCsv(flags);
    else
      ExportCsv(flags);
    EXPECT_EQ(Message(), c.message) << c.name;
    EXPECT_TRUE(SetUnchanged()) << c.name;
    EXPECT_EQ(Get("SAMPLE.CSV"), "x\r\n") << c.name;
  }
  // No records at all: the data file is empty.
  messages.clear();
  Put("SAMPLE.ANS", "");
  Put("SAMPLE.PTR", "");
  Keys("<ENTER>y<ENTER><ENTER>");
  ExportCsv(flags);
  EXPECT_EQ(Message(), U8(u8"データファイルが空っぽです。"));
}

TEST_F(MaintenanceMessages, RestoreRefusals) {
  Keys("X.BAK<ENTER>");
  RestoreFileSet();
  EXPECT_EQ(Message(), U8(u8"ファイル拡張子は指定できません。"));

  messages.clear();
  Put("X.BKF", design);
  Put("X.BKS", ptr);
  Keys("X<ENTER>");
  RestoreFileSet();
  EXPECT_EQ(Message(), U8(u8"ファイル D:\\X.BK* がみつかりません。"));
  EXPECT_TRUE(SetUnchanged());
}

TEST_F(MaintenanceMessages, BackupRefusals) {
  struct Case {
    const char* path;
    int64_t free;
    const char8_t* message;
  } cases[] = {
      {"X", 100, u8"ドライブ D の空き容量が少なすぎます。"},
      {"D:\\NONE\\X", -1, u8"ディレクトリの指定が誤っています。"},
      {"Q:\\X", -1, u8"ドライブ Q ：未準備or未接続です。"},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetFreeSpaceOverride('D', c.free);
    Keys(std::string(c.path) + "<ENTER>");
    BackupFileSet();
    EXPECT_EQ(Message(), U8(c.message)) << c.path;
    EXPECT_FALSE(Has("X.BKF") || Has("X.BKS") || Has("X.BKQ")) << c.path;
  }
}

TEST_F(MaintenanceMessages, CleanUpWithoutRoomDoesNothing) {
  // Enough for the work file's own check, not for the pass.
  SetFreeSpaceOverride('D', 16000);
  Put("SAMPLE.ANS", ans + std::string(20000, 'x') + "\r\n");
  ans = Get("SAMPLE.ANS");
  CleanUpAnswerFile();
  EXPECT_EQ(Message(), U8(u8"ドライブ D の空き容量が少なすぎます。"));
  EXPECT_TRUE(SetUnchanged());
  EXPECT_FALSE(Has("TEMPFILE.$$$"));
}

TEST_F(MaintenanceMessages, CleanUpThatCannotCopyBackKeepsItsWorkFiles) {
  Put("SAMPLE.ANS", "\xBA\xDE\xD0\x24" + std::string("junk\r\n") + ans);
  Put("SAMPLE.PTR", fixture::Entry(10) + fixture::Entry(21));
  ans = Get("SAMPLE.ANS");
  ptr = Get("SAMPLE.PTR");
  // The copy beside the answer file is made under a working name of its own; a
  // directory of that name makes it fail.
  std::filesystem::create_directory(dir + "/SAMPLE.$$C");
  Keys("y");
  CleanUpAnswerFile();
  EXPECT_EQ(Message(), U8(u8"ファイルコピー失敗。TEMPFILE を残します。\n元のファイルはそのままです。"));
  EXPECT_TRUE(SetUnchanged());
  EXPECT_EQ(Get("TEMPFILE.$$$"), "1,a,*****\r\n2,b,*****\r\n");
  EXPECT_EQ(Get("TEMPFILE.$$P"), fixture::Entry(0) + fixture::Entry(11));
  EXPECT_FALSE(Has("SAMPLE.$$A") || Has("SAMPLE.$$P") || Has("SAMPLE.$$J"));
}

}  // namespace
