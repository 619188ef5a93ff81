// The result viewer's reading of a result file: the blocks of simple tabulation
// and their code rows, in RESULT.TXT and in RESULT.CSV, the bars, and the columns
// of a line cut without splitting a character.
#include "tabulate/result_blocks.h"

#include <gtest/gtest.h>

#include "ui/listing_viewer.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(ResultBlocks, TheCodeRowsOfEachBlockOfATextFile) {
  const std::vector<Text> lines = ResultFileLines(Crlf({
      "単純集計：１字分解 / ID = 1-3", "項目 2)性別", "空のデータ数 1", "ﾃﾞｰﾀ   ｶｳﾝﾄ", "1      1", "3      2", "", "",
      "単純集計：数値処理 / ID = 1-4", "項目 4)年齢", "有効データ数   2", "", "",
      "単純集計：無加工   / ID = 1-12", "項目 1)性別", "回答数         20", "ﾃﾞｰﾀ   ｶｳﾝﾄ     ％ 累積％",
      "1 男性 5      25.0   25.0", "3      12     60.0  100.0", "", "",
      // A class label of 15 bytes or more runs on into its count.
      "単純集計：階級処理 / ID = 1-2", "項目 3)金額", "ﾃﾞｰﾀ           ｶｳﾝﾄ", "1.0000000000E+10～7", "5 未満         1", "", "",
  }));
  const std::vector<ChartBlock> blocks = ChartBlocksOf(lines, false);
  ASSERT_EQ(blocks.size(), 3u);   // not the sum and mean
  EXPECT_EQ(blocks[0].item, "項目 2)性別");
  EXPECT_EQ(blocks[0].firstLine, 0u);
  EXPECT_EQ(blocks[0].lastLine, 5u);
  ASSERT_EQ(blocks[0].rows.size(), 2u);
  EXPECT_EQ(blocks[0].rows[1].label, "3");
  EXPECT_EQ(blocks[0].rows[1].count, 2);
  EXPECT_EQ(blocks[0].rows[1].percent, "");
  ASSERT_EQ(blocks[1].rows.size(), 2u);
  EXPECT_EQ(blocks[1].rows[0].label, "1 男性");
  EXPECT_EQ(blocks[1].rows[0].count, 5);
  EXPECT_EQ(blocks[1].rows[0].percent, "25.0");
  EXPECT_EQ(blocks[1].rows[1].count, 12);
  ASSERT_EQ(blocks[2].rows.size(), 2u);
  EXPECT_EQ(blocks[2].rows[0].label, "1.0000000000E+10～");
  EXPECT_EQ(blocks[2].rows[0].count, 7);
  EXPECT_EQ(blocks[2].rows[1].label, "5 未満");
}

TEST(ResultBlocks, TheSameFromACsvFile) {
  const std::vector<Text> lines = ResultFileLines(Crlf({
      "\"単純集計：１字分解 / ID = 1-3\"", "\"項目 2)性別\"", "\"空のデータ数\",1", "\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\",\"％\"",
      "\"1, or one\",1,33.3", "\"3\",2,66.7", "", "",
  }));
  const std::vector<ChartBlock> blocks = ChartBlocksOf(lines, true);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].title, "単純集計：１字分解 / ID = 1-3");
  ASSERT_EQ(blocks[0].rows.size(), 2u);
  EXPECT_EQ(blocks[0].rows[0].label, "1, or one");
  EXPECT_EQ(blocks[0].rows[1].percent, "66.7");
  EXPECT_EQ(CsvFieldsOf("\"a\"\"b\",2,,x"), (std::vector<Text>{"a\"b", "2", "", "x"}));
}

TEST(ResultBlocks, BarsScaleToTheLargestCount) {
  EXPECT_EQ(BarLength(100, 100, 40), 40);
  EXPECT_EQ(BarLength(50, 100, 40), 20);
  EXPECT_EQ(BarLength(1, 1000, 40), 1);   // a count of its own always shows
  EXPECT_EQ(BarLength(0, 100, 40), 0);
  EXPECT_EQ(BarLength(3, 8, 10), 4);      // 3.75 rounds up
  EXPECT_EQ(BarLength(5, 0, 10), 0);
}

TEST(ResultBlocks, ColumnsOfALineNeverSplitACharacter) {
  const Text line = "ab男性cd";   // columns: a b 男 男 性 性 c d
  EXPECT_EQ(ListingColumns(line, 0, 4), "ab男");
  EXPECT_EQ(ListingColumns(line, 0, 3), "ab ");    // 男 does not fit whole
  EXPECT_EQ(ListingColumns(line, 3, 4), " 性c");   // the second half of 男 is a blank
  EXPECT_EQ(ListingColumns(line, 6, 4), "cd  ");
  EXPECT_EQ(ListingColumns(line, 20, 2), "  ");
}

}  // namespace
