// Main-menu entry 8: the environment settings screen, each of its entries, saving
// with M (and f･10, SHIFT+RETURN) and leaving with ESC.
#include "e2e_support.h"

namespace {

class EnvironmentSettingsRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // The program's folder as a drive of its own keeps the work file's path short
    // and the same on every machine.
    env["TAVRO_DRIVES"] = "P=" + prog + ";E=" + dir + "/stick";
    WriteFile("stick/FOLDER/X.DSN", "x\r\n");
  }
  std::map<std::string, std::string> env;
};

TEST_F(EnvironmentSettingsRun, TheListShowsTheEnvironmentAndCrBecomesTheSeparator) {
  TavroRun r = Run("8<DUMP>2<ENTER><DUMP>M<DUMP>", {}, env);
  ASSERT_EQ(r.screens.size(), 4u);
  const std::vector<std::string> list = {
      U8(u8"      環 境 設 定"),
      "      " + std::string(68, '-'),
      U8(u8"      1) データディレクトリ : D:\\"),
      "",
      U8(u8"      2) 項目間 分離記号    :[,]"),
      "",
      U8(u8"      3) クッション項目長さ : 5"),
      "",
      U8(u8"      4) 一時作業用ファイル : P:\\TEMPFILE.$$$"),
      "",
      U8(u8"      5) データ入力 背景    : 1"),
      "",
      U8(u8"      M)  決  定 ( 環境ﾌｧｲﾙ = P:\\TAVRO.DEF )"),
      "      " + std::string(68, '-'),
  };
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(RightTrimmed(r.Row(0, 3 + static_cast<int>(i))), list[i]) << i;
  EXPECT_EQ(RightTrimmed(r.Row(1, 7)), U8(u8"      2) 項目間 分離記号    :[#13]"));
  // M saved and went back to the main menu.
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" メインメニュー ")));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\n\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n\r\r\n");
  EXPECT_EQ(r.exitCode, 3);

  // The next run reads CR back.
  TavroRun again = Run("8<DUMP><ESC><ESC>y", {}, env);
  EXPECT_EQ(RightTrimmed(again.Row(0, 7)), U8(u8"      2) 項目間 分離記号    :[#13]"));
}

TEST_F(EnvironmentSettingsRun, KeysThatCannotDivideItemsAreNoSeparator) {
  // A double-byte character, a cursor key and a function key are refused; ";" is taken.
  TavroRun r = Run(u8"82あ<UP><F3>;<DUMP>M", {}, env);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 7)), U8(u8"      2) 項目間 分離記号    :[;]"));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\n\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n;\r\n");
}

// A byte that can be the second byte of a character ("|" of ポ, "@", a letter,
// a half-width katakana) is refused with a message naming the safe choices; the
// next key is read in the same window.
TEST_F(EnvironmentSettingsRun, ASeparatorInsideCharactersIsRefusedWithItsMessage) {
  std::map<std::string, std::string> beeps = env;
  beeps["TAVRO_DUMP_BEEPS"] = "1";
  TavroRun r = Run(u8"82|@Aｱ!<DUMP>M", {}, beeps);
  EXPECT_EQ(r.ScreensWith(U8(u8"分離記号には , ; : / ! TAB 空白 などを使ってください")), 4);
  EXPECT_EQ(RightTrimmed(r.screens.at(r.screens.size() - 2).at(6)), U8(u8"      2) 項目間 分離記号    :[!]"));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\n\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n!\r\n");
}

TEST_F(EnvironmentSettingsRun, EscapeSavesNothingAndTheNextVisitRereadsTheFile) {
  TavroRun r = Run("82<ENTER><DUMP><ESC>8<DUMP><ESC><ESC>y", {}, env);
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 7)), U8(u8"      2) 項目間 分離記号    :[#13]"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 7)), U8(u8"      2) 項目間 分離記号    :[,]"));
  EXPECT_FALSE(Exists("prog/TAVRO.DEF"));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(EnvironmentSettingsRun, TheMainMenuStillShowsTheTargetsTitleAfterwards) {
  WriteFile("work/Q.DSN", "Customer survey 2026\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\Q.DSN\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
  TavroRun r = Run("8<ESC><DUMP>8M<DUMP>", {}, env);
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 : D:\\Q.DSN  Customer survey 2026"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"   対象 : D:\\Q.DSN  Customer survey 2026"));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\\r\nD:\\Q.DSN\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
}

TEST_F(EnvironmentSettingsRun, APathLongerThanItsFieldComesBackWhole) {
  // 57 bytes in a field of 48 columns: RETURN on the field as shown keeps it all.
  const std::string deep = "D:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\";
  WriteFile("work/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/X.DSN", "x\r\n");
  // Lines ended by LF alone: the saved file's CR LF shows that M did save.
  WriteFile("prog/TAVRO.DEF", deep + "\n\n5\nP:\\TEMPFILE.$$$\n1\n,\n");
  TavroRun r = Run("81<ENTER>M", {}, env);
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), deep + "\r\n\r\n5\r\nP:\\TEMPFILE.$$$\r\n1\r\n,\r\n");
}

TEST_F(EnvironmentSettingsRun, EveryEntryChangesAndF10Saves) {
  std::string keys = "8";
  keys += "1DATA\\SUB<ENTER><DUMP>y";              // a new directory, two levels
  keys += "3<BS>300<ENTER><DUMP><BS><BS><BS>12<ENTER>";  // 300 is refused, 12 taken
  keys += "4";
  for (int i = 0; i < 15; ++i) keys += "<BS>";
  keys += "B:\\T.$$$<ENTER>";  // drive B is not ready: the field stays open
  for (int i = 0; i < 8; ++i) keys += "<BS>";
  keys += "D:\\NOPE\\T.$$$<ENTER><DUMP>";  // no such directory: refused as well
  for (int i = 0; i < 13; ++i) keys += "<BS>";
  keys += "P:\\WORK.$$$<ENTER>";
  keys += "5x";  // any key but 0 and 1 changes nothing
  keys += "50<DUMP><F10><DUMP>";
  TavroRun r = Run(keys, {}, env);
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"ディレクトリ D:\\DATA\\SUB\\ がありません。新規作成 ? (y/n) ")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"クッション項目長さ = 300")));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8"一時ファイル = D:\\NOPE\\T.$$$")));
  EXPECT_EQ(RightTrimmed(r.Row(3, 5)), U8(u8"      1) データディレクトリ : D:\\DATA\\SUB\\"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 9)), U8(u8"      3) クッション項目長さ : 12"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 11)), U8(u8"      4) 一時作業用ファイル : P:\\WORK.$$$"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 13)), U8(u8"      5) データ入力 背景    : 0"));
  EXPECT_TRUE(r.ScreenHas(4, U8(u8" メインメニュー ")));
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF"), "D:\\DATA\\SUB\\\r\n\r\n12\r\nP:\\WORK.$$$\r\n0\r\n,\r\n");
  EXPECT_TRUE(Exists("work/DATA/SUB"));
}

TEST_F(EnvironmentSettingsRun, DataDirectoryFromTheDriveAndDirectoryChoosers) {
  // f･1: the drive menu opens on D:, → is E:; f･2: E:'s directories, TAB into
  // FOLDER, SHIFT+RETURN takes it; SHIFT+RETURN in the list saves.
  TavroRun r = Run("81<F1><DUMP><RIGHT><ENTER><DUMP><F2><DUMP><TAB><S-ENTER><DUMP><ENTER><DUMP><S-ENTER>", {},
                   env);
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_NE(r.Row(0, 10).find(U8(u8" ﾄﾞﾗｲﾌﾞ ")), std::string::npos);
  EXPECT_NE(r.Row(0, 24).find(U8(u8"ｻﾌﾞﾃﾞｨﾚｸﾄﾘ")), std::string::npos);  // key guide 7
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"データディレクトリ = E:\\")));
  EXPECT_NE(r.Row(2, 7).find(U8(u8"DIR E:\\")), std::string::npos);
  EXPECT_NE(r.Row(2, 8).find("FOLDER"), std::string::npos);
  // The return-key glyph (⏎) is written in bytes: the compiler will not take it.
  EXPECT_NE(r.Row(2, 15).find(U8(u8"[TAB]:選択 [SHIFT][<") + "\xE2\x8F\x8E" + U8(u8"]:決定")), std::string::npos);
  EXPECT_TRUE(r.ScreenHas(3, U8(u8"データディレクトリ = E:\\FOLDER\\")));
  EXPECT_EQ(RightTrimmed(r.Row(4, 5)), U8(u8"      1) データディレクトリ : E:\\FOLDER\\"));
  EXPECT_EQ(RightTrimmed(r.Row(4, 24)), "");  // the key guide is cleared
  EXPECT_EQ(ReadFile("prog/TAVRO.DEF").substr(0, 12), "E:\\FOLDER\\\r\n");
}

}  // namespace
