// The repair and conversion options of main-menu entry O, driven by key scripts:
// the files they write, byte for byte, and the screens they show.
#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

using fixture::Entry;

const std::string kMark = "\xBA\xDE\xD0\x24";

class RepairRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // No target: the options work on any answer file.
    WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
  }
  // Entry O, job n on the only answer file of D:, "y"; then out of the options
  // and the program.
  TavroRun RunJob(char job) { return Run(std::string("O") + job + "<ENTER><DUMP>y<DUMP><ESC><ESC>y"); }
};

TEST_F(RepairRun, RebuildGivesTheRewrittenRecordTheLastRecordId) {
  // Record 2 (Ito) grew, was appended at the end, and its old line was marked.
  const std::string sato = "Sato,30,*****\r\n", ito = kMark + ",41,*****\r\n", abe = "Abe,25,*****\r\n",
                    itoh = "Itoh,410,*****\r\n";
  const int32_t abeAt = static_cast<int32_t>(sato.size() + ito.size()), itohAt = abeAt + static_cast<int32_t>(abe.size());
  WriteFile("work/X.ANS", sato + ito + abe + itoh);
  WriteFile("work/X.PTR", Entry(0) + Entry(itohAt) + Entry(abeAt));
  TavroRun r = RunJob('1');
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/X.PTR"), Entry(0) + Entry(abeAt) + Entry(itohAt));
  EXPECT_EQ(ReadFile("work/X.ANS"), sato + ito + abe + itoh);
  EXPECT_EQ(fixture::ReadBack(ReadFile("work/X.ANS"), ReadFile("work/X.PTR"), 2),
            (std::vector<fixture::Record>{{"Sato", "30"}, {"Abe", "25"}, {"Itoh", "410"}}));
  EXPECT_FALSE(Exists("work/X.$$R"));
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) から ﾎﾟｲﾝﾀｰﾌｧｲﾙ(*.PTR) を再構築します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)), U8(u8"      (注意)データの順番が以前と変わる可能性があります。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"      ANSﾌｧｲﾙ を選択してください。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 13)), U8(u8"      作業開始します。D:\\X.ANS  Ok?(y/n)"));
  // Back in the options with the window gone.
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"      オプションジョブ"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 9)), U8(u8"      3) ﾃﾞｰﾀﾌｧｲﾙ(*.ANS)内、空白/タブ記号削除"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 16)), "");
}

TEST_F(RepairRun, RebuildStopsAtTheEndOfTextMark) {
  struct Case {
    std::string ans, ptr;
  } cases[] = {
      {"a,*\r\nb,*\r\n\x1A", Entry(0) + Entry(5)},
      {"a,*\r\n\x1A" "b,*\r\nc,*\r\n", Entry(0)},
      {"a,*\r\n\r\nlast", Entry(0) + Entry(5) + Entry(7)},
  };
  for (const Case& c : cases) {
    WriteFile("work/X.ANS", c.ans);
    WriteFile("work/X.PTR", "stale");
    TavroRun r = RunJob('1');
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile("work/X.PTR"), c.ptr) << c.ans;
    EXPECT_EQ(ReadFile("work/X.ANS"), c.ans);
  }
}

TEST_F(RepairRun, EndMarksAndBlanksAreTakenOut) {
  const std::string ans = "\x1A" "a b,\tc\x1A,*****\r\n 1 , 2 \t,*****\r\n\x1A";
  WriteFile("work/X.ANS", ans);
  TavroRun r = RunJob('2');
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/X.ANS"), "a b,\tc,*****\r\n 1 , 2 \t,*****\r\n");
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) の中の ﾃｷｽﾄ終了記号(^Z)を削除します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)),
            U8(u8"      (注意) PTRﾌｧｲﾙとの関係が狂いますので、後で 1) を実行してください"));
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));

  // Blanks and tabs inside and between values go; one right after a byte of
  // 81..9F or E0..FC stays; the full-width blank stays.
  WriteFile("work/X.ANS", "a b,\tc\t, 1 2 ,*****\r\n\x82\xA0 x,\x81\x40\x81 \t,\x93\xFA  y,*****\r\n");
  r = RunJob('3');
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/X.ANS"), "ab,c,12,*****\r\n\x82\xA0x,\x81\x40\x81 ,\x93\xFA y,*****\r\n");
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     ﾃﾞｰﾀﾌｧｲﾙ(*.ANS) の中の 空白/タブ記号を削除します。"));
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

TEST_F(RepairRun, CsvBecomesAnAnswerFile) {
  // A quoted comma, an empty field, and a last line without CR LF.
  WriteFile("work/IN.CSV", "\"Sato, T\",30,\"A\"\r\n\"Ito\",,B\r\nAbe,25,C");
  TavroRun r = Run("O4<DUMP>IN.CSV<ENTER>OUT<ENTER><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile("work/OUT.ANS"), "Sato  T,30,A\r\nIto,,B\r\nAbe,25,C\r\n");
  EXPECT_FALSE(Exists("work/OUT.PTR"));
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 9)), U8(u8"     CSVﾌｧｲﾙ　から ANSﾌｧｲﾙ を作成します。"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"      CSV ﾌｧｲﾙ 名 ="));

  // The answer file ends up with its pointer file through job 1.
  r = Run("O1<ENTER>y<ESC><ESC>y");
  EXPECT_EQ(ReadFile("work/OUT.PTR"), Entry(0) + Entry(14) + Entry(22));
}

TEST_F(RepairRun, TheNotesScrollLineByLine) {
  std::string keys = "O5<DUMP>";
  for (int i = 0; i < 19; ++i) keys += "<DOWN>";
  keys += "<DUMP><DOWN><ROLLUP><DUMP><UP><DUMP><ESC><DUMP><ESC><ESC>y";
  TavroRun r = Run(keys);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 7)), U8(u8"    [↓][↑]でスクロール"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 8)), U8(u8"    他のソフトウェアでのデータ利用について"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)), U8(u8"    [1]前処理"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 22)), U8(u8"     ・Lotus 123 :上記に従って下さい。（123/K3ﾌｫｰﾏｯﾄの最終ﾚｺｰﾄﾞに CR+LF を"));
  // 34 lines in 15 rows: 19 steps bring the last line to the bottom, and no further.
  for (size_t dump : {1u, 2u}) {
    EXPECT_EQ(RightTrimmed(r.Row(dump, 8)), U8(u8"       字を記録してしまいます。これは[3)空白/タブ記号削除]で処理します。"));
    EXPECT_EQ(RightTrimmed(r.Row(dump, 20)), U8(u8"       た項目数より、１つ多いのです。(理解できない人は、無視してもいい)"));
    EXPECT_EQ(RightTrimmed(r.Row(dump, 22)), "");
  }
  EXPECT_EQ(RightTrimmed(r.Row(3, 8)), U8(u8"       AssistCalc でデータを保存した場合は､何もデータのない箇所ではｽﾍﾟｰｽ1文"));
  // ESC: the options again.
  EXPECT_EQ(RightTrimmed(r.Row(4, 3)), U8(u8"      オプションジョブ"));
}

}  // namespace
