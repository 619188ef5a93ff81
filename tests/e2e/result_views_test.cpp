// The results beyond the counts, end to end: the settings page that switches them
// on (and rewrites only its keys), what simple and cross tabulation of the sample
// then write, and the result viewer with its chart at 25 and 20 lines.
#include <filesystem>

#include "../maintain/maintenance_fixture.h"
#include "e2e_support.h"

namespace {

class ResultViewsRun : public E2eTest {
 protected:
  void Sample(const std::string& settings) {
    CopyFromSource("examples/data", "work");
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile());
    WriteFile("prog/TAVSET.INI", settings);
  }
  std::vector<std::string> Lines(const std::string& rel) {
    std::vector<std::string> out;
    const std::string bytes = ReadFile(rel);
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) end = bytes.size();
      out.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ResultViewsRun, TheSecondSettingsPageRewritesOnlyItsKeys) {
  Sample("; my settings\r\nLINE0=25\r\nPERCENT=0 ; not yet\r\nCHILDMENU%\r\nlist\r\nls\r\nCHILDMENU%\r\n");
  // Page 1's last entry (or ROLL UP) opens page 2; PERCENT on, C added to R, M saves.
  TavroRun r = Run("8<DUMP><ROLLUP><ENTER>1<DOWN><ENTER>C<ENTER><DUMP>M<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 17)), U8(u8"      P) 集計結果の表示 ( 2 頁目 : 百分率・カイ二乗検定・値ラベル )"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"      環 境 設 定 ( 2 ) 集計結果"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), U8(u8"      1) 百分率 (％)             : 1  (0:OFF 1:ON)"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 7)), U8(u8"      2) クロス表の百分率        : RC  (R:行 C:列 T:全体)"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 13)), U8(u8"      5) 結果の Excel ブック     : 0  (0:OFF 1:ON)"));
  const std::string decide = RightTrimmed(r.Row(1, 15)), file = U8(u8"\\PROG\\TAVSET.INI )");
  EXPECT_EQ(decide.rfind(U8(u8"      M)  決  定 ( 設定ﾌｧｲﾙ = "), 0), 0u) << decide;
  EXPECT_EQ(decide.substr(decide.size() - std::min(decide.size(), file.size())), file);
  EXPECT_EQ(ReadFile("prog/TAVSET.INI"), "; my settings\r\nLINE0=25\r\nPERCENT=1 ; not yet\r\nCROSSPCT=RC\r\nCHISQ=0\r\n"
                                         "LABELS=0\r\nRESULTXLSX=0\r\nCHILDMENU%\r\nlist\r\nls\r\nCHILDMENU%\r\n");
  // ESC leaves the page without saving; the next run reads what M saved.
  TavroRun again = Run("8<ROLLUP><DOWN><DOWN><ENTER>1<DUMP><ESC><ESC><ESC>y");
  ASSERT_GE(again.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(again.Row(0, 9)), U8(u8"      3) カイ二乗検定            : 1  (0:OFF 1:ON)"));
  EXPECT_EQ(RightTrimmed(again.Row(0, 7)), U8(u8"      2) クロス表の百分率        : RC  (R:行 C:列 T:全体)"));
  EXPECT_NE(ReadFile("prog/TAVSET.INI").find("CHISQ=0"), std::string::npos);
}

TEST_F(ResultViewsRun, TheSampleWithPercentagesLabelsAndTheTest) {
  Sample("PERCENT=1\r\nLABELS=1\r\nCHISQ=1\r\nCROSSPCT=R\r\n");
  // Items 1 and 5 by one-character decomposition, to RESULT.TXT.
  TavroRun r = Run("S1<ENTER><ENTER>3<ENTER><F1><DOWN><DOWN><DOWN><F1><F10><ENTER><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> simple = Lines("work/RESULT.TXT");
  for (const char* line : {"項目 1)性別", "空のデータ数 4", "回答数       296", "ﾃﾞｰﾀ   ｶｳﾝﾄ     ％",
                           "1 男性 135    45.6", "2 女性 161    54.4", "項目 5)利用サービス(複数)", "回答数       300",
                           "※ 複数回答：％ は回答数に対する割合で、合計は 100 を超えることがあります",
                           "ﾃﾞｰﾀ           ｶｳﾝﾄ     ％", "6 クラウド保存 100    33.3", "8 買い物       89     29.7"})
    EXPECT_TRUE(Has(simple, line)) << line;

  // 性別 × 満足度, raw values: the cells and the table named by their labels, and
  // the test.
  r = Run("C1<ENTER>36<ENTER>3<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> cross = Lines("work/RESULT.TXT");
  for (const char* line : {"1 男性/5 満足           = 48", "      /4 やや満足       = 3",
                           "クロス表  行 : 項目 1)性別  列 : 項目 6)満足度",
                           "ﾃﾞｰﾀ        1 不満 2 やや不満 3 どちらでもない 4 やや満足 5 満足     計",
                           "1 男性          12          7               31         37     48    135",
                           "  行％         8.9        5.2             23.0       27.4   35.6  100.0",
                           "カイ二乗 = 2.243  自由度 = 4  p = 0.6913  期待度数 5 未満のセル = 0 / 10 (0.0％)"})
    EXPECT_TRUE(Has(cross, line)) << line;
}

TEST_F(ResultViewsRun, WithTheOptionsOffTheLabelsChangeNoResult) {
  Sample("; nothing switched on\r\nPERCENT=0\r\n");
  const std::string simple = "S1<ENTER><ENTER>2<ENTER><F1><DOWN><DOWN><DOWN><F1><F10><ENTER><ESC>y";
  const std::string cross = "C1<ENTER>36<ENTER>3<F5>6<ENTER>4<BS>1<ENTER><F10><ENTER><ENTER>2<ENTER><ENTER><ESC>y";
  ASSERT_EQ(Run(simple).exitCode, 0);
  const std::string withLabels = ReadFile("work/RESULT.CSV");
  ASSERT_EQ(Run(cross).exitCode, 0);
  const std::string crossWithLabels = ReadFile("work/RESULT.CSV");
  std::filesystem::remove(dir + "/work/SAMPLE.LBL");
  ASSERT_EQ(Run(simple).exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.CSV"), withLabels);
  ASSERT_EQ(Run(cross).exitCode, 0);
  EXPECT_EQ(ReadFile("work/RESULT.CSV"), crossWithLabels);
  // The layouts as they always were: no base, no percentage column, the codes alone.
  EXPECT_EQ(withLabels.substr(0, withLabels.find("\r\n\r\n")),
            "\"単純集計：１字分解 / ID = 1-300\"\r\n\"項目 1)性別\"\r\n\"空のデータ数\",4\r\n\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\"\r\n"
            "\"1\",135\r\n\"2\",161");
  EXPECT_EQ(crossWithLabels.find("クロス表"), std::string::npos);
}

TEST_F(ResultViewsRun, TheViewerScrollsBothWaysAndChartsEachSimpleBlock) {
  Sample("PERCENT=1\r\nLABELS=1\r\n");
  // Items 1 and 6, then the viewer: the text, the chart of item 1, the next
  // block's chart, back to the text at that block, scrolled right.
  TavroRun r = Run("S3<ENTER><ENTER>3<ENTER><F1><DOWN><DOWN><DOWN><DOWN><F1><F10><ENTER>"
                   "R<DUMP><F1><DUMP><ROLLUP><DUMP><ESC><DUMP><RIGHT><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"  集計結果 : D:\\RESULT.TXT"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)), U8(u8" 単純集計：無加工   / ID = 1-300"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 2)).substr(RightTrimmed(r.Row(0, 2)).find_first_not_of(' ')),
            U8(u8"行 1-20 / 20   桁 1"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 24)), U8(u8" ｸﾞﾗﾌ/表                                                            終 了"));
  // The chart: the label, then the bar (cells in reverse), the count and percentage.
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), U8(u8" 項目 1)性別"));
  const std::string male = RightTrimmed(r.Row(1, 7)), female = RightTrimmed(r.Row(1, 8));
  const std::string maleNumbers = U8(u8" 135   45.6％"), femaleNumbers = U8(u8" 161   54.4％");
  EXPECT_EQ(male.rfind(U8(u8" 1 男性"), 0), 0u) << male;
  EXPECT_EQ(male.substr(male.size() - maleNumbers.size()), maleNumbers);
  EXPECT_EQ(female.substr(female.size() - femaleNumbers.size()), femaleNumbers);
  EXPECT_GT(female.size(), 70u);   // the largest count's bar runs to the end
  EXPECT_EQ(RightTrimmed(r.Row(2, 5)), U8(u8" 項目 6)満足度"));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" 3 どちらでもない")));
  EXPECT_TRUE(r.ScreenHas(2, U8(u8"75   25.0％")));
  // Back in the text (all of it fits: from its first line); nothing is wider
  // than the window, so → does not move it.
  EXPECT_EQ(RightTrimmed(r.Row(3, 4)), U8(u8" 単純集計：無加工   / ID = 1-300"));
  EXPECT_TRUE(r.ScreenHas(3, U8(u8" 項目 6)満足度")));
  EXPECT_EQ(r.Row(4, 4), r.Row(3, 4));
}

TEST_F(ResultViewsRun, TheViewerInTheTwentyLineModeAndWithoutAResult) {
  Sample("LINE0=20\r\n");
  // (The message stands for a second: the screen is taken when it sounds.)
  TavroRun none = Run("R<DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  ASSERT_GE(none.screens.size(), 2u);
  EXPECT_TRUE(none.ScreenHas(0, U8(u8"ファイル D:\\RESULT.TXT がみつかりません。")));
  // The menu's 15 lines end on row 19 of the 20.
  EXPECT_EQ(RightTrimmed(none.Row(1, 19)), U8(u8"          R) 集計結果 表示"));

  // RESULT.TXT of an earlier run, wider than the screen: its end, and as far right
  // as its widest line goes (rows 4 to 18 show 15 of its 30 lines).
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + std::string(100, '.') + "|\r\n";
  WriteFile("work/RESULT.TXT", lines);
  TavroRun wide = Run("R<S-HOME><DUMP><RIGHT><RIGHT><RIGHT><RIGHT><RIGHT><RIGHT><DUMP><ESC><ESC>y");
  ASSERT_GE(wide.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(wide.Row(0, 4)), " line 16" + std::string(71, '.'));
  EXPECT_EQ(RightTrimmed(wide.Row(0, 18)), " line 30" + std::string(71, '.'));
  EXPECT_EQ(RightTrimmed(wide.Row(0, 19)), U8(u8" ｸﾞﾗﾌ/表                                                            終 了"));
  EXPECT_EQ(RightTrimmed(wide.Row(1, 4)), " " + std::string(75, '.') + "|");
  EXPECT_TRUE(wide.ScreenHas(1, U8(u8"行 16-30 / 30   桁 33")));

  // The result of this run is shown first; without percentages the chart shows
  // the counts alone.
  TavroRun r = Run("S1<ENTER><ENTER>2<ENTER><F1><F10><ENTER>R<DUMP><F1><DUMP><ESC><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"  集計結果 : D:\\RESULT.CSV"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)), U8(u8" \"単純集計：１字分解 / ID = 1-300\""));
  const std::string male = RightTrimmed(r.Row(1, 7));
  EXPECT_EQ(male.substr(0, 5), " 1   ");
  EXPECT_EQ(male.substr(male.size() - 4), " 135");
}

}  // namespace
