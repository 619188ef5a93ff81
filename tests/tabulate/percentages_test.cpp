// Percentages and value labels in the blocks of simple tabulation: the listing of
// a method reworked by the options, as RESULT.TXT and RESULT.CSV then read.
#include "tabulate/percentages.h"

#include "tabulate/result_labels.h"
#include "tabulate/result_listing.h"
#include "tabulate/simple_setup.h"
#include "tests/ui/ui_test_support.h"

namespace {

// Each test sets the options it needs in InstallSettings, passes a listing through
// WithResultOptions and compares the lines after Txt or Csv has put them in their file form.
class PercentagesTest : public UiTest {
 protected:
  // The labels are shared state that WithResultOptions reads without being handed them, so an
  // empty set is put back; otherwise one test's labels could name codes in the next.
  void TearDown() override { SetResultLabels(ValueLabels()); }
  // The listing as RESULT.TXT or RESULT.CSV has it.
  static std::vector<Text> Routed(const std::vector<Text>& listing, Text (*line)(const Text&, const Text&)) {
    // Both file forms start from the same split into label and value; only the function passed as
    // line differs.
    std::vector<Text> out;
    for (const Text& l : listing) {
      Text label, value;
      SplitListingLine(l, label, value);
      out.push_back(line(label, value));
    }
    return out;
  }
  static std::vector<Text> Txt(const std::vector<Text>& listing) { return Routed(listing, TextResultLine); }
  static std::vector<Text> Csv(const std::vector<Text>& listing) { return Routed(listing, CsvResultLine); }
};

// Exact halves are the hard cases: 3 of 2000 is 0.15 and must give 0.2, although the nearest
// double lies just below 0.15 and would round down. 1 of 2001 stays under 0.05 and gives 0.0. A
// whole of 0 gives 0.0 instead of dividing.
TEST_F(PercentagesTest, OneDecimalRoundedHalfAwayFromZeroFromWholeNumbers) {
  const struct {
    int64_t part, whole;
    const char* text;
  } cases[] = {
      {1, 3, "33.3"},  {2, 3, "66.7"},   {1, 8, "12.5"},  {1, 16, "6.3"},    {1, 80, "1.3"},    {3, 80, "3.8"},
      {3, 2000, "0.2"}, {1, 2000, "0.1"}, {1, 2001, "0.0"}, {0, 5, "0.0"},   {5, 5, "100.0"},  {7, 0, "0.0"},
      {-1, 8, "-12.5"}, {296, 300, "98.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentText(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

// Item 5 of four records: 13, 35, 1 and an empty answer.
std::vector<Text> SplitListing() {
  // The counts add up to 5 although only three records hold an answer, so the base of the
  // percentages can't be taken from the sum of the rows.
  return {"単純集計：１字分解 / ID = 1-4", "項目 5)サービス", ListingRow("空のデータ数 ", "1"), ListingRow("ﾃﾞｰﾀ   ", "ｶｳﾝﾄ"),
          ListingRow("1      ", "2"),        ListingRow("3      ", "2"),   ListingRow("5      ", "1")};
}

// Two separate reasons leave a listing as it was: no option is on, or the method, here MethodMean,
// has no code rows to work on. The first check needs both options to be off when the test starts.
TEST_F(PercentagesTest, OffTheListingIsUntouched) {
  EXPECT_EQ(WithResultOptions(SplitListing(), MethodSplit, 5, 4), SplitListing());
  InstallSettings.percent = true;
  const std::vector<Text> mean = {"単純集計：数値処理 / ID = 1-4", "項目 4)年齢", ListingRow("有効データ数   ", "2")};
  EXPECT_EQ(WithResultOptions(mean, MethodMean, 4, 4), mean);
}

// The base is the 4 records less the 1 empty one, so code 1 has 2 of 3, or 66.7. The three
// percentages add up to 166.7, which is why the note line appears and no cumulative column does.
TEST_F(PercentagesTest, SeveralCodesInOneAnswerArePercentagesOfRespondents) {
  InstallSettings.percent = true;
  const std::vector<Text> out = WithResultOptions(SplitListing(), MethodSplit, 5, 4);
  EXPECT_EQ(Txt(out), (std::vector<Text>{
                          "単純集計：１字分解 / ID = 1-4",
                          "項目 5)サービス",
                          "空のデータ数 1",
                          "回答数       3",
                          "※ 複数回答：％ は回答数に対する割合で、合計は 100 を超えることがあります",
                          "ﾃﾞｰﾀ   ｶｳﾝﾄ     ％",
                          "1      2      66.7",
                          "3      2      66.7",
                          "5      1      33.3",
                      }));
  EXPECT_EQ(Csv(out)[3], "\"回答数\",3");
  EXPECT_EQ(Csv(out)[5], "\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\",\"％\"");
  // The padding that lines up the text columns is gone here, and the percentage is a field of its
  // own, unquoted like the count.
  EXPECT_EQ(Csv(out)[6], "\"1\",2,66.7");
}

// The base is 22 records less 2 empty ones, so 5 of 20 is 25.0, 3 of 20 is 15.0, and the running
// total after the second row is 40.0. Code 3 has no label and stays bare.
TEST_F(PercentagesTest, RawValuesGetLabelsAndTheCumulativePercentage) {
  InstallSettings.percent = true;
  InstallSettings.valueLabels = true;
  ValueLabels labels;
  // The index is the item number, the same 1 that is passed to WithResultOptions below.
  labels.item[1] = {{"1", "男性"}, {"2", "女性"}};
  SetResultLabels(labels);
  const std::vector<Text> listing = {"単純集計：無加工   / ID = 1-12", "項目 1)性別", ListingRow("空のデータ数   ", "2"),
                                     ListingRow("ﾃﾞｰﾀ ", "ｶｳﾝﾄ"),          ListingRow("1    ", "5"),
                                     ListingRow("2    ", "3"),             ListingRow("3    ", "12")};
  const std::vector<Text> out = WithResultOptions(listing, MethodRaw, 1, 22);
  // The label column grows from 5 bytes to 7 to hold the longest named code and a blank, and the
  // header and the unnamed code are padded to match.
  EXPECT_EQ(Txt(out), (std::vector<Text>{
                          "単純集計：無加工   / ID = 1-12",
                          "項目 1)性別",
                          "空のデータ数   2",
                          "回答数         20",
                          "ﾃﾞｰﾀ   ｶｳﾝﾄ     ％ 累積％",
                          "1 男性 5      25.0   25.0",
                          "2 女性 3      15.0   40.0",
                          "3      12     60.0  100.0",
                      }));
  EXPECT_EQ(Csv(out)[5], "\"1 男性\",5,25.0,25.0");
  EXPECT_EQ(Csv(out)[7], "\"3\",12,60.0,100.0");

  // Labels alone: the codes named, nothing else added.
  InstallSettings.percent = false;
  // The line with the number of answers goes away together with the percentage columns, since it
  // belongs to that option and not to the labels.
  EXPECT_EQ(Txt(WithResultOptions(listing, MethodRaw, 1, 22)),
            (std::vector<Text>{"単純集計：無加工   / ID = 1-12", "項目 1)性別", "空のデータ数   2", "ﾃﾞｰﾀ   ｶｳﾝﾄ",
                               "1 男性 5", "2 女性 3", "3      12"}));
  // A ranking key names the code of its one visible character.
  const std::vector<Text> rank = {"単純集計：１字順位 / ID = 1-2", "項目 1)性別", ListingRow("ﾃﾞｰﾀ ", "ｶｳﾝﾄ"),
                                  ListingRow("1*   ", "2"), ListingRow("*2   ", "1")};
  // The mask characters stay in the key: "*2" is looked up as code 2 and shown as "*2" followed by
  // the label.
  EXPECT_EQ(Txt(WithResultOptions(rank, MethodRank, 1, 2)),
            (std::vector<Text>{"単純集計：１字順位 / ID = 1-2", "項目 1)性別", "ﾃﾞｰﾀ    ｶｳﾝﾄ", "1* 男性 2", "*2 女性 1"}));
}

// Here the invalid value stays in the base of 5, so 3 of 5 is 60.0 and the cumulative percentage
// ends at 80.0; the last 20 are the invalid record.
TEST_F(PercentagesTest, ClassesCountInvalidValuesInTheBaseAndKeepTheirLabels) {
  InstallSettings.percent = true;
  InstallSettings.valueLabels = true;
  ValueLabels labels;
  // The code is spelled exactly like the first class, so the label would show up if class rows
  // were looked up at all.
  labels.item[2] = {{"0～", "never shown"}};
  SetResultLabels(labels);
  const std::vector<Text> listing = {"単純集計：階級処理 / ID = 1-5", "項目 2)年齢", ListingRow("無効データ数   ", "1"),
                                     ListingRow("ﾃﾞｰﾀ           ", "ｶｳﾝﾄ"), ListingRow("0～            ", "3"),
                                     ListingRow("10～           ", "0"),   ListingRow("20～           ", "1")};
  // A class with a count of 0 keeps its row and repeats the cumulative percentage before it, 60.0.
  EXPECT_EQ(Txt(WithResultOptions(listing, MethodClass, 2, 5)),
            (std::vector<Text>{"単純集計：階級処理 / ID = 1-5", "項目 2)年齢", "無効データ数   1", "回答数         5",
                               "ﾃﾞｰﾀ           ｶｳﾝﾄ     ％ 累積％", "0～            3      60.0   60.0",
                               "10～           0       0.0   60.0", "20～           1      20.0   80.0"}));
}

}  // namespace
