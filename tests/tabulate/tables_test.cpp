// The counting tables and accumulators, fed with value lists.
#include <gtest/gtest.h>

#include <cmath>

#include "tabulate/char_tables.h"
#include "tabulate/number_rule.h"
#include "tabulate/numeric_tables.h"
#include "tabulate/result_listing.h"

namespace {

const Text F(1, kValueMark);

std::vector<Text> SplitRowsOf(const std::vector<Text>& values) {
  CharTable t;
  CharIndex ix;
  InitCharTable(t, ix);
  for (const Text& v : values) CountBytes(v.data(), v.size(), t, ix);
  return CharRows(t);
}

TEST(CharTable, CountsEveryByteInByteOrder) {
  EXPECT_EQ(SplitRowsOf({"1131"}), (std::vector<Text>{"1      " + F + "3", "3      " + F + "1"}));
  EXPECT_EQ(SplitRowsOf({"13", "3", ""}), (std::vector<Text>{"1      " + F + "1", "3      " + F + "2"}));
  // A double-byte character counts as its lead byte and its trail byte.
  EXPECT_EQ(SplitRowsOf({"男"}), (std::vector<Text>{"\x6A      " + F + "1", "\x92      " + F + "1"}));
}

TEST(CharTable, FiftyBytesOfTheirOwnThenOther) {
  // 60 distinct bytes, from 'z' downwards: the first 50 met keep their rows.
  Text v;
  for (int i = 0; i < 60; ++i) v += static_cast<char>('z' - i);
  std::vector<Text> rows = SplitRowsOf({v, "z", "@"});
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows.front(), Text(1, static_cast<char>('z' - 49)) + "      " + F + "1");
  EXPECT_EQ(rows[49], "z      " + F + "2");
  // Ten bytes of the first value and "@" of the third, which came after.
  EXPECT_EQ(rows.back(), "その他 " + F + "11");
  // 0xFE and 0xFF, the table's own markers, are counted as other.
  EXPECT_EQ(SplitRowsOf({"a\xFE\xFF"}), (std::vector<Text>{"a      " + F + "1", "その他 " + F + "2"}));
}

struct Keys {
  KeyTable table;
  KeyIndex index;
  RankCache cache;
  Keys() {
    ClearKeyTable(table, index);
    ClearRankCache(cache);
  }
};

std::vector<std::pair<Text, int32_t>> Rows(const KeyTable& t, bool masks) {
  std::vector<std::pair<Text, int32_t>> out;
  for (const KeyRow& r : SortedKeys(t, masks)) out.emplace_back(r.key, r.count);
  return out;
}

TEST(KeyTable, RankingKeysSortMaskedPositionsLast) {
  Keys k;
  for (const Text v : {"312", "321"}) CountRankKeys(v, k.table, k.index, k.cache);
  EXPECT_EQ(Rows(k.table, true), (std::vector<std::pair<Text, int32_t>>{
                                     {"3**", 2}, {"*1*", 1}, {"*2*", 1}, {"**1", 1}, {"**2", 1}}));
}

TEST(KeyTable, RawValuesKeepTheirBlanksAndCutAt72Bytes) {
  Keys k;
  Text long1 = Text(72, 'a') + "1", long2 = Text(72, 'a') + "2";
  for (const Text& v : {Text("A"), Text("A "), Text(" A"), long1, long2}) CountRawKey(v, k.table, k.index);
  auto rows = Rows(k.table, false);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], std::make_pair(Text(" A"), 1));
  EXPECT_EQ(rows[1], std::make_pair(Text("A"), 1));
  EXPECT_EQ(rows[2], std::make_pair(Text("A "), 1));
  EXPECT_EQ(rows[3], std::make_pair(Text(72, 'a'), 2));
  // A cut never leaves the first half of a double-byte character behind.
  Keys d;
  CountRawKey(Text(71, 'b') + "漢字", d.table, d.index);
  EXPECT_EQ(Rows(d.table, false)[0].first, Text(71, 'b'));
}

TEST(KeyTable, KeysBeyond198AreOtherSortedAmongTheRest) {
  Keys k;
  for (int i = 0; i < 250; ++i) CountRawKey("K" + IntToText(1000 + i, 0), k.table, k.index);
  CountRawKey("K1000", k.table, k.index);   // a key with its own entry still finds it
  CountRawKey("K1240", k.table, k.index);   // one that came too late still goes to その他
  auto rows = Rows(k.table, false);
  ASSERT_EQ(rows.size(), 199u);
  EXPECT_EQ(rows[0], std::make_pair(Text("K1000"), 2));
  EXPECT_EQ(rows[197], std::make_pair(Text("K1197"), 1));
  EXPECT_EQ(rows[198], std::make_pair(Text("その他"), 53));   // 0x82 sorts after "K"
  Keys a;
  for (int i = 0; i < 199; ++i) CountRawKey(Text(1, static_cast<char>(0xA1 + (i % 60))) + IntToText(i, 3), a.table, a.index);
  auto kana = Rows(a.table, false);
  // Half-width katakana (0xA1..) sort after the "その他" lead byte 0x82.
  EXPECT_EQ(kana[0].first, "その他");
  EXPECT_EQ(kana[0].second, 1);
}

// The ranking keys counted through the cache give the table that building every
// key gives, also once the table is full and beyond the 72-byte cut.
TEST(KeyTable, RankCacheCountsAsTheKeysThemselves) {
  Keys cached, built;
  uint32_t r = 12345;
  auto next = [&] { return r = r * 1103515245u + 12345u, (r >> 16) & 0x7FFF; };
  for (int i = 0; i < 3000; ++i) {
    size_t n = 1 + next() % (i % 50 == 0 ? 90 : 6);
    Text v;
    for (size_t j = 0; j < n; ++j) v += static_cast<char>(i % 7 == 0 ? 0x82 + next() % 2 : '0' + next() % 10);
    CountRankKeys(v, cached.table, cached.index, cached.cache);
    Text key(n, static_cast<char>(kMaskByte));
    for (size_t j = 0; j < n; ++j) {
      key[j] = v[j];
      CountKey(key.data(), n, built.table, built.index);
      key[j] = static_cast<char>(kMaskByte);
    }
  }
  auto rows = Rows(cached.table, true);
  EXPECT_EQ(rows, Rows(built.table, true));
  EXPECT_EQ(rows.size(), 199u);
}

TEST(KeyTable, ColumnWidthIsTheLongestKeyAtLeastFour) {
  EXPECT_EQ(KeyColumnWidth({{"ab", 1}}), 4u);
  EXPECT_EQ(KeyColumnWidth({{"ab", 1}, {"abcdefg", 2}}), 7u);
  EXPECT_EQ(KeyColumnWidth({}), 4u);
}

TEST(Classes, WidthTenFromZero) {
  const ClassScale tens = MakeClassScale(0, 10);
  struct Case { double x; int k; } cases[] = {
      {0, 1}, {9.99, 1}, {10, 2}, {499.9, 50}, {500, 51}, {1000, 51}, {-0.5, 0}, {1.7e38, 51},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassOf(c.x, tens), c.k) << c.x;
  // A tiny width sends everything above the base to the top class, without overflow.
  EXPECT_EQ(ClassOf(1e38, MakeClassScale(-1e38, 1e-38)), 51);
  // A negative width classes as its size.
  EXPECT_EQ(ClassOf(25, MakeClassScale(0, -10)), 3);
  EXPECT_EQ(ClassLabel(3, 0, -10), "20～");
}

// A value read from its text lands in the class whose label it reads under: on
// a printed bound it opens that class, a hundredth of the width below it stays
// in the class before. Checked for every bound of every class.
TEST(Classes, BoundaryValuesOpenTheClassTheirLabelNames) {
  auto number = [](const Text& text) {
    double x = 0;
    EXPECT_TRUE(ReadNumber(text, x)) << text;
    return x;
  };
  struct Scale { double width, base; } scales[] = {{0.1, 0}, {0.25, 0}, {0.5, 0}, {1, 0}, {2.5, 0}, {10, 0},
                                                   {2.5, 1}, {0.1, -0.3}};
  for (const Scale& sc : scales) {
    const ClassScale scale = MakeClassScale(sc.base, sc.width);
    for (int k = 1; k <= 51; ++k) {
      Text label = ClassLabel(k, sc.base, sc.width);
      const Text bound = label.substr(0, label.find(k == 51 ? " 以上" : "～"));
      const double b = number(bound);
      const std::string where = "width " + RealToText(sc.width) + " base " + RealToText(sc.base) + " bound " + bound;
      EXPECT_EQ(ClassOf(b, scale), k) << where;
      EXPECT_EQ(ClassOf(number(RealToText(b + 0.01 * sc.width)), scale), k) << where << " + 0.01 width";
      EXPECT_EQ(ClassOf(number(RealToText(b - 0.01 * sc.width)), scale), k - 1) << where << " - 0.01 width";
    }
  }
  // The values 0.1 .. 4.9 under width 0.1 each open the class labelled with them.
  const ClassScale tenths = MakeClassScale(0, 0.1);
  for (int i = 1; i < 50; ++i) {
    const Text v = RealToText(i / 10.0);
    EXPECT_EQ(ClassLabel(ClassOf(number(v), tenths), 0, 0.1), v + "～") << v;
  }
}

TEST(Classes, LabelsAndTheRowsFromFirstToLast) {
  EXPECT_EQ(ClassLabel(0, 0, 10), "0 未満");
  EXPECT_EQ(ClassLabel(1, 1, 2.5), "1～");
  EXPECT_EQ(ClassLabel(2, 1, 2.5), "3.5～");
  EXPECT_EQ(ClassLabel(51, 1, 2.5), "126 以上");
  EXPECT_EQ(ClassLabel(51, 0, 1e8), "5.0000000000E+09 以上");
  ClassCounts c{};
  c.count[2] = 3;
  c.count[5] = 1;
  EXPECT_EQ(ClassRows(c, 0, 10), (std::vector<Text>{"10～           " + F + "3", "20～           " + F + "0",
                                                    "30～           " + F + "0", "40～           " + F + "1"}));
  ClassCounts none{};
  EXPECT_TRUE(ClassRows(none, 0, 10).empty());
  ClassCounts top{};
  top.count[51] = 1;
  EXPECT_EQ(ClassRows(top, 0, 1e8), (std::vector<Text>{"5.0000000000E+09 以上" + F + "1"}));
}

MeanResult MeanOfValues(const std::vector<double>& values) {
  static MeanArrays m;
  ClearMeans(m);
  for (double x : values) AddMeanValue(m, 7, x);
  return MeanOf(m, 7);
}

TEST(Means, SampleVarianceAndTheSmallCases) {
  MeanResult r = MeanOfValues({20, 30});
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r.max, 30);
  EXPECT_EQ(r.min, 20);
  EXPECT_EQ(r.sum, 50);
  EXPECT_EQ(r.mean, 25);
  EXPECT_EQ(r.variance, 50);
  EXPECT_EQ(RealToText(r.deviation), "7.071068");
  MeanResult one = MeanOfValues({-3.5});
  EXPECT_EQ(one.n, 1);
  EXPECT_EQ(one.sum, -3.5);
  EXPECT_EQ(one.mean, -3.5);
  EXPECT_EQ(one.max, -3.5);
  EXPECT_EQ(one.min, -3.5);
  EXPECT_EQ(one.variance, 0);
  EXPECT_EQ(one.deviation, 0);
  MeanResult none = MeanOfValues({});
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(none.sum + none.mean + none.variance + none.deviation + none.max + none.min, 0);
  MeanResult zeros = MeanOfValues({0, 0, 0});
  EXPECT_EQ(zeros.n, 3);
  EXPECT_EQ(zeros.variance, 0);
  // Large values with a small spread keep their variance: the sums are taken
  // relative to the first value.
  MeanResult big = MeanOfValues({1234567890, 1234567891, 1234567892});
  EXPECT_EQ(RealToText(big.sum), "3.7037036730E+09");
  EXPECT_EQ(RealToText(big.mean), "1.2345678910E+09");
  EXPECT_EQ(big.variance, 1);
  EXPECT_EQ(RealToText(big.max), "1.2345678920E+09");
}

TEST(ResultLines, TextAndCsvForms) {
  struct Case { Text line, text, csv; } cases[] = {
      {"単純集計：１字分解 / ID = 1-3", "単純集計：１字分解 / ID = 1-3", "\"単純集計：１字分解 / ID = 1-3\""},
      {"空のデータ数 " + F + "1", "空のデータ数 1", "\"空のデータ数\",1"},
      {"ﾃﾞｰﾀ   " + F + "ｶｳﾝﾄ", "ﾃﾞｰﾀ   ｶｳﾝﾄ", "\"ﾃﾞｰﾀ\",\"ｶｳﾝﾄ\""},
      {"1      " + F + "1", "1      1", "\"1\",1"},
      {"  最 大 値     " + F + "30", "  最 大 値     30", "\"最 大 値\",30"},
      // A raw value of that form is quoted like the header.
      {"ﾃﾞｰﾀ x " + F + "2", "ﾃﾞｰﾀ x 2", "\"ﾃﾞｰﾀ x\",\"2\""},
      {"a,b\"c\"  " + F + "4", "a,b\"c\"  4", "\"a,b\"\"c\"\"\",4"},
      {" \tx\t " + F, " \tx\t ", "\"x\""},
      // A value of the data may hold 0xFF: the value is what follows the last one.
      {"a\xFF" "b " + F + "5", "a\xFF" "b 5", "\"a\xFF" "b\",5"},
  };
  for (const Case& c : cases) {
    Text label, value;
    SplitListingLine(c.line, label, value);
    EXPECT_EQ(TextResultLine(label, value), c.text) << c.line;
    EXPECT_EQ(CsvResultLine(label, value), c.csv) << c.line;
  }
}

}  // namespace
