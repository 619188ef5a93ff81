// The two-way tables after a cross tabulation set: totals, the percentages of
// CROSSPCT, layers, the chi-square of each table, against tables worked by hand.
#include "tabulate/cross_tables.h"

#include "core/definition.h"
#include "platform/heap_arena.h"
#include "tabulate/result_labels.h"
#include "tests/tabulate/cross_set_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace {

// Ends each segment of a cell key, the last one too, so an empty answer keeps its position: the
// segments "" and "a" become FF, a, FF.
const char kMark = '\xFF';

// Gives every test three items named A, B and C and the same option settings, so a test may change
// InstallSettings freely: the next SetUp sets these three again.
class CrossTablesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The arena must stand before the names are stored, and the old chains are forgotten first
    // because they would point into an earlier arena.
    HeapInit(1u << 20);
    ForgetChains(Definition.itemNames);
    Definition.itemCount = 3;
    bool ok;
    for (int i = 1; i <= 3; ++i) SetChainText(Definition.itemNames[i], Text(1, static_cast<char>('A' + i - 1)), ok);
    InstallSettings.percent = true;
    InstallSettings.chiSquare = true;
    InstallSettings.crossPercent = "RCT";
  }
  void TearDown() override {
    // The name chains are dropped before the arena they live in goes away.
    ForgetChains(Definition.itemNames);
    Definition = DefinitionRecord{};
    SetResultLabels(ValueLabels());
    HeapInit(0);
  }
  static CrossSet Set(std::vector<std::pair<int, int>> positions) { return CrossSetOf(positions); }
  static RawCell Cell(std::vector<Text> segments, int64_t count) {
    Text key;
    for (const Text& s : segments) key += s + kMark;
    return {key, count};
  }
};

TEST_F(CrossTablesTest, TotalsPercentagesAndTheTestOfATwoWayTable) {
  // 10 20 / 30 40 and three records with an empty answer at position 1, and two in
  // the cell "その他".
  const std::vector<RawCell> cells = {Cell({"1", "a"}, 10), Cell({"2", "b"}, 40), Cell({"1", "b"}, 20),
                                      Cell({"2", "a"}, 30), Cell({"", "a"}, 3), {"\xFE" "その他", 2}};
  // The 3 records with an empty answer get a row of their own but stay out of the totals: column a
  // sums to 40, not 43. That row therefore shows only its row percentage. The key starting with FE
  // carries no segments and is merely counted in the closing note.
  CrossTableOutput out = CrossTablesOf(Set({{1, 3}, {2, 3}}), cells);
  // For the first cell, 10 of 30 is 33.3, 10 of 40 is 25.0 and 10 of 100 is 10.0. The expected
  // counts are 12, 18, 28 and 42, each 2 away from the observed ones, so chi-square is 4/12 + 4/18
  // + 4/28 + 4/42 = 0.794.
  EXPECT_EQ(out.text, (std::vector<Text>{
                          "クロス表  行 : 項目 1)A  列 : 項目 2)B",
                          "ﾃﾞｰﾀ             a      b     計",
                          "1               10     20     30",
                          "  行％        33.3   66.7  100.0",
                          "  列％        25.0   33.3   30.0",
                          "  全体％      10.0   20.0   30.0",
                          "2               30     40     70",
                          "  行％        42.9   57.1  100.0",
                          "  列％        75.0   66.7   70.0",
                          "  全体％      30.0   40.0   70.0",
                          "空のデータ       3      0      3",
                          "  行％       100.0    0.0  100.0",
                          "計              40     60    100",
                          "  行％        40.0   60.0  100.0",
                          "  列％       100.0  100.0  100.0",
                          "  全体％      40.0   60.0  100.0",
                          "カイ二乗 = 0.794  自由度 = 1  p = 0.3730  期待度数 5 未満のセル = 0 / 4 (0.0％)",
                          "",
                          "※ 無効データ・空のデータの行と列はカイ二乗検定に含めていません。",
                          "※ その他・データ長さオーバーの 2 件は表に含めていません。",
                          "",
                      }));
  // Up to the total rows the CSV runs line for line with the text, so index 11 is again the row
  // percentage of the empty answers. After that the test figures take separate rows, and p has six
  // decimals instead of four.
  EXPECT_EQ(out.csv[1], "\"ﾃﾞｰﾀ\",\"a\",\"b\",\"計\"");
  EXPECT_EQ(out.csv[3], "\"行％\",33.3,66.7,100.0");
  EXPECT_EQ(out.csv[11], "\"行％\",100.0,0.0,100.0");
  EXPECT_EQ(out.csv[16], "\"カイ二乗\",0.794");
  EXPECT_EQ(out.csv[18], "\"p値\",0.372998");

  // Only the column percentages; no test.
  InstallSettings.crossPercent = "C";
  InstallSettings.chiSquare = false;
  out = CrossTablesOf(Set({{1, 3}, {2, 3}}), cells);
  ASSERT_GE(out.text.size(), 6u);
  // With one percentage line per category, the count row of category 2 moves up from index 6 to 4.
  EXPECT_EQ(out.text[3], "  列％        25.0   33.3   30.0");
  EXPECT_EQ(out.text[4], "2               30     40     70");
  // The search includes the equals sign because the note on excluded rows also contains カイ二乗.
  for (const Text& line : out.text) EXPECT_EQ(line.find("カイ二乗 ="), Text::npos) << line;
  // Neither option: nothing after the block.
  InstallSettings.percent = false;
  // crossPercent is still "C" here, so a percentage letter alone brings out no table.
  EXPECT_TRUE(CrossTablesOf(Set({{1, 3}, {2, 3}}), cells).text.empty());
}

TEST_F(CrossTablesTest, EachCombinationOfTheFurtherPositionsIsALayerWithItsOwnTotals) {
  InstallSettings.crossPercent = "";
  const std::vector<RawCell> cells = {
      Cell({"1", "1", "y"}, 8), Cell({"1", "2", "y"}, 2), Cell({"2", "1", "y"}, 2), Cell({"2", "2", "y"}, 8),
      Cell({"1", "1", "x"}, 5), Cell({"1", "2", "x"}, 5), Cell({"2", "1", "x"}, 5), Cell({"2", "2", "x"}, 5),
  };
  // The y cells come first in the input, yet layer x is printed first. In layer y every expected
  // count is 5, giving 4 × 9/5 = 7.200; pooling both layers (13, 7, 7, 13) would give 3.6. An
  // expected count of exactly 5 is not reported as below 5.
  const std::vector<Text> text = CrossTablesOf(Set({{1, 3}, {2, 3}, {3, 3}}), cells).text;
  EXPECT_EQ(text, (std::vector<Text>{
                      "クロス表  行 : 項目 1)A  列 : 項目 2)B",
                      "  層 : 項目 3)C = x",
                      "ﾃﾞｰﾀ       1      2     計",
                      "1          5      5     10",
                      "2          5      5     10",
                      "計        10     10     20",
                      "カイ二乗 = 0.000  自由度 = 1  p = 1.0000  期待度数 5 未満のセル = 0 / 4 (0.0％)",
                      "",
                      "クロス表  行 : 項目 1)A  列 : 項目 2)B",
                      "  層 : 項目 3)C = y",
                      "ﾃﾞｰﾀ       1      2     計",
                      "1          8      2     10",
                      "2          2      8     10",
                      "計        10     10     20",
                      "カイ二乗 = 7.200  自由度 = 1  p = 0.0073  期待度数 5 未満のセル = 0 / 4 (0.0％)",
                      "",
                  }));
}

TEST_F(CrossTablesTest, CategoriesSortAsNumbersAndClassesByTheirBoundsWithLabelsWhereGiven) {
  ValueLabels labels;
  labels.item[1] = {{"2", "two"}, {"10", "ten"}};
  SetResultLabels(labels);
  // One key position: a one-way table of counts and percentages of the total.
  const std::vector<RawCell> raw = {Cell({"10"}, 1), Cell({"9"}, 1), Cell({"2"}, 2), Cell({"x"}, 1), Cell({"  "}, 5)};
  // Sorting as text would put 10 before 2; here numbers go by value and "x" follows them. The key
  // of two spaces counts as an empty answer, so its 5 records stay out of the base and "2" is 2 of
  // 5, 40.0.
  EXPECT_EQ(CrossTablesOf(Set({{1, 3}}), raw).text,
            (std::vector<Text>{"度数分布  項目 1)A", "ﾃﾞｰﾀ          ｶｳﾝﾄ     ％", "2 two            2   40.0",
                               "9                1   20.0", "10 ten           1   20.0", "x                1   20.0",
                               "空のデータ       5", "計               5  100.0", ""}));
  // Classes: below the base, by their lower bounds, then 無効データ, 空のデータ.
  const std::vector<RawCell> classes = {Cell({"10～<20", "1"}, 1), Cell({"空のデータ", "1"}, 1), Cell({"5～<10", "2"}, 1),
                                        Cell({"0 未満", "1"}, 1),  Cell({"無効データ", "2"}, 1)};
  // Without percentages each category takes a single line, which the fixed indices below rely on.
  InstallSettings.percent = false;
  const std::vector<Text> text = CrossTablesOf(Set({{2, 4}, {1, 3}}), classes).text;
  ASSERT_GE(text.size(), 8u);
  // Labels follow the item number, not the position: item 1 is the column here and still shows
  // "two".
  EXPECT_EQ(text[1], "ﾃﾞｰﾀ             1  2 two     計");
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(text[i].substr(0, 10), (std::vector<Text>{"0 未満    ", "5～<10    ", "10～<20   ",
                                                                                  "無効データ", "空のデータ"})[i - 2]);
  // 無効データ counts in the totals while 空のデータ does not: column 2 is 1 + 1, and column 1 leaves out
  // its empty record.
  EXPECT_EQ(text[7], "計               2      2      4");
  // The test leaves 無効データ and 空のデータ out: a 2 × 2 of the classes remains.
  EXPECT_NE(text[8].find("自由度 = 2"), Text::npos) << text[8];
}

}  // namespace
