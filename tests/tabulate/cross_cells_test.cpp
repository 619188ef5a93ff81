// The record step and the cell table of cross tabulation, and the keys as they
// are prepared and sorted for output.
#include <unistd.h>

#include "core/definition.h"
#include "platform/heap_arena.h"
#include "tabulate/cross_cells.h"
#include "tabulate/cross_output.h"
#include "tabulate/number_rule.h"
#include "tabulate/record_scan.h"
#include "tests/tabulate/cross_set_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace {

class CellTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ForgetChains(Definition.itemNames);
    ForgetChains(Definition.itemRules);
    ForgetChains(tabulationBuffer);
    HeapInit(64u << 20);
    cells = static_cast<CellTable*>(HeapAlloc(sizeof(CellTable)));
    ASSERT_NE(cells, nullptr);
    for (TextChain& k : cells->key) k.head = nullptr;
    ClearCells(*cells, index);
    Definition.itemCount = 4;
    values.assign(6, Text());
  }
  static CrossSet Set(std::vector<std::pair<int, int>> positions) { return CrossSetOf(positions); }
  void Count(CrossSet& set, std::vector<Text> record) {
    for (size_t i = 0; i < record.size(); ++i) values[i + 1] = record[i];
    ASSERT_TRUE(CountRecord(set, values, *cells, index, texts));
  }
  // "key=count" of the cells in the order they were taken.
  std::string Taken() {
    std::string s;
    for (int c = 1; c <= CellsInUse(index); ++c) {
      Text k = GetChainText(cells->key[c]);
      for (char& ch : k)
        if (ch == '\xFF') ch = '|';
      s += (s.empty() ? "" : " ") + k + "=" + std::to_string(cells->count[c]);
    }
    return s;
  }
  // The output keys with their counts, sorted.
  std::string Sorted(const CrossSet& set) {
    std::string s;
    for (const CellRow& r : SortedCells(set, *cells, index)) s += "[" + r.key + "]=" + std::to_string(r.count);
    return s;
  }

  CellTable* cells = nullptr;
  CellKeyIndex index;
  ClassTexts texts;
  std::vector<Text> values;
};

// The combinations of method-1 and method-2 positions, the first position
// fastest; an empty value there is one blank.
TEST_F(CellTest, CombinationsOfCharacters) {
  CrossSet split = Set({{1, 1}, {2, 1}});
  Count(split, {"12", "34"});
  EXPECT_EQ(Taken(), "1|3|=1 2|3|=1 1|4|=1 2|4|=1");
  Count(split, {"", "3"});
  EXPECT_EQ(Taken(), "1|3|=1 2|3|=1 1|4|=1 2|4|=1  |3|=1");

  ClearCells(*cells, index);
  CrossSet rank = Set({{1, 2}, {2, 3}});
  Count(rank, {"312", "a"});
  Count(rank, {"", ""});
  EXPECT_EQ(Taken(), "3\xFD\xFD|a|=1 \xFD" "1\xFD|a|=1 \xFD\xFD" "2|a|=1  ||=1");
  // Masks sort after every character and show as "*"; widths 3 and 1 pad.
  EXPECT_EQ(Sorted(rank), "[   / ]=1[3**/a]=1[*1*/a]=1[**2/a]=1");
}

// Method 4: classes of width 10 from 0 with no top class, the texts for values
// that are no numbers, sorted as text.
TEST_F(CellTest, ClassSegments) {
  CrossSet set = Set({{1, 4}});
  for (const char* v : {"25", "-3", "x", "", "1234", "5", "10", " 12", "12 ", "-0", "20"}) Count(set, {v});
  EXPECT_EQ(Taken(), "20～<30|=2 0 未満|=1 無効データ|=2 空のデータ|=1 1230～<1240|=1 0～<10|=2 10～<20|=2");
  EXPECT_EQ(Sorted(set),
            "[0 未満     ]=1[0～<10     ]=2[10～<20    ]=2[1230～<1240]=1[20～<30    ]=2[空のデータ ]=1[無効データ ]=2");

  // A base and a fractional width; the class texts of a position are kept, not
  // those of another position.
  ClearCells(*cells, index);
  ClearClassTexts(texts);
  CrossSet two = Set({{1, 4}, {2, 4}});
  two.position[1].classWidth = 2.5;
  two.position[1].classBase = 1;
  Count(two, {"1", "3.5"});
  Count(two, {"0.9", "126"});
  EXPECT_EQ(Taken(), "1～<3.5|0～<10|=1 1 未満|120～<130|=1");

  // Quotients too big to keep: each position still has its own text.
  ClearCells(*cells, index);
  ClearClassTexts(texts);
  two.position[1].classWidth = two.position[2].classWidth = 1e-30;
  two.position[1].classBase = 0;
  Count(two, {"1", "2"});
  EXPECT_EQ(Taken(), "1～<1|2～<2|=1");
}

// A value read from its text lands in the cell whose label it reads under: on a
// printed bound it opens that class, a hundredth of the width below it stays in
// the class before (5.8 under width 0.1 is "5.8～<5.9", not "5.7～<5.8").
TEST_F(CellTest, BoundaryValuesOpenTheClassTheirLabelNames) {
  for (double width : {0.1, 0.25, 0.5, 1.0, 2.5, 10.0}) {
    ClearClassTexts(texts);
    CrossSet set = Set({{1, 4}});
    set.position[1].classWidth = width;
    auto label = [&](int q) {
      return q < 0 ? Text("0 未満") : RealToText(q * width) + "～<" + RealToText(q * width + width);
    };
    for (int q = 0; q <= 120; ++q) {
      const Text bound = RealToText(q * width);
      double b = 0;
      ASSERT_TRUE(ReadNumber(bound, b));
      struct Case { Text value; int q; } cases[] = {
          {bound, q}, {RealToText(b + 0.01 * width), q}, {RealToText(b - 0.01 * width), q - 1}};
      for (const Case& c : cases) {
        ClearCells(*cells, index);
        Count(set, {c.value});
        EXPECT_EQ(Taken(), label(c.q) + "|=1") << "width " << width << " value " << c.value;
      }
    }
  }
}

// Keys over 250 bytes count as one cell; after 998 keys every new key is
// counted in cell 999, その他, which sorts last with the overflow cell.
TEST_F(CellTest, OverflowAndOther) {
  CrossSet set = Set({{1, 3}, {2, 3}});
  Count(set, {std::string(200, 'a'), std::string(50, 'b')});   // 252 bytes with the marks
  Count(set, {std::string(200, 'a'), std::string(49, 'b')});   // 251: still over 250
  Count(set, {std::string(200, 'a'), std::string(48, 'b')});   // 250
  EXPECT_EQ(CellsInUse(index), 2);
  EXPECT_EQ(cells->count[1], 2);
  EXPECT_EQ(GetChainText(cells->key[1]), "\xFE" "データ長さオーバー");
  EXPECT_EQ(set.position[2].segmentWidth, 50);

  ClearCells(*cells, index);
  CrossSet one = Set({{1, 3}});
  for (int i = 1; i <= 1001; ++i) Count(one, {std::to_string(i % 1000)});
  Count(one, {"999"});   // met after the table was full: その他 as well
  Count(one, {"1"});
  EXPECT_EQ(CellsInUse(index), kCells);
  EXPECT_EQ(cells->count[kCells], 3);   // 999, 0 and 999 again
  std::vector<CellRow> rows = SortedCells(one, *cells, index);
  ASSERT_EQ(rows.size(), 999u);
  EXPECT_EQ(rows.front().key, "1  ");
  EXPECT_EQ(rows.front().count, 3);
  EXPECT_EQ(rows.back().key, "その他");
}

// A mean item is summarised per cell: an invalid value still counts in its
// cell; null handling 2 makes an empty value 0.
TEST_F(CellTest, MeanPerCell) {
  CrossSet set = Set({{1, 3}, {2, 3}, {3, 5}});
  EXPECT_EQ(set.keyCount, 2);
  Count(set, {"m", "1", "20"});
  Count(set, {"m", "1", "30"});
  Count(set, {"m", "1", "x"});
  Count(set, {"m", "1", ""});
  Count(set, {"f", "1", ""});
  ASSERT_EQ(CellsInUse(index), 2);
  EXPECT_EQ(cells->count[1], 4);
  EXPECT_EQ(cells->invalid[1], 2);
  EXPECT_EQ(cells->ref[1], 20);
  EXPECT_EQ(cells->s1[1], 10);
  EXPECT_EQ(cells->s2[1], 100);
  EXPECT_EQ(cells->max[1], 30);
  EXPECT_EQ(cells->min[1], 20);
  EXPECT_EQ(cells->invalid[2], 1);

  set.position[3].nullHandling = 2;
  Count(set, {"f", "1", ""});
  EXPECT_EQ(cells->count[2], 2);
  EXPECT_EQ(cells->invalid[2], 1);
  EXPECT_EQ(cells->ref[2], 0);

  std::vector<Text> lines = TextBlockLines(set, SortedCells(set, *cells, index), false);
  ASSERT_EQ(lines.size(), 3u + 2 * 9 + 1);
  EXPECT_EQ(lines[3], "f/1 = 2");
  EXPECT_EQ(lines[4], "  " "  無効データ数 = 1");
  EXPECT_EQ(lines[12], "m/1 = 4");
  EXPECT_EQ(lines[15], "  " "    最 大 値   = 30");
  EXPECT_EQ(lines[17], "  " "    合    計   = 50");
  EXPECT_EQ(lines[18], "  " "    平    均   = 25");
  EXPECT_EQ(lines[19], "  " "    分    散   = 50");
  EXPECT_EQ(lines[20], "  " "    標準偏差   = 7.071068");
}

// Prepared keys: each segment padded to its position's width while the widths
// add up below 255, the last "/" removed; joined by "/" only from 255 on.
TEST(CrossKeys, PreparedKeys) {
  auto set = [](std::vector<int> widths) {
    CrossSet s;
    for (int w : widths) s.position[++s.count].segmentWidth = static_cast<uint8_t>(w);
    s.keyCount = s.count;
    return s;
  };
  struct Case {
    std::vector<int> widths;
    std::string key, prepared;
  } cases[] = {
      {{1, 3}, "1\xFF" "abc\xFF", "1/abc"},
      {{1, 3}, "2\xFF" "x\xFF", "2/x  "},
      {{4}, "\xFF", "    "},
      {{0}, "\xFF", ""},
      {{126, 127}, "a\xFF" "b\xFF", "a/b"},                 // 127 + 128 = 255
      {{125, 127}, "a\xFF" "b\xFF", "a" + std::string(124, ' ') + "/b" + std::string(126, ' ')},   // 254
      {{3, 3}, "ab/\xFF" "c\xFF", "ab//c  "},
      {{3}, "\xFE" "その他", "\xFE" "その他"},
  };
  for (const Case& c : cases) {
    Text key = c.key;
    PrepareKey(key, set(c.widths));
    EXPECT_EQ(key, c.prepared);
  }
}

// Byte order with unsigned bytes and a prefix first, over sizes that use
// several gaps.
TEST(CrossKeys, ShellSortOrder) {
  for (int n : {0, 1, 2, 4, 5, 13, 14, 40, 41, 121, 999}) {
    std::vector<CellRow> rows;
    for (int i = 0; i < n; ++i) {
      CellRow r;
      r.key = std::to_string((i * 7919) % 1000);
      if (i % 3 == 0) r.key += "\xFD";
      if (i % 11 == 0) r.key = "\xFE" + r.key;
      r.count = i;
      rows.push_back(r);
    }
    std::vector<CellRow> sorted = rows;
    ShellSortCells(sorted);
    for (size_t i = 1; i < sorted.size(); ++i) ASSERT_LE(sorted[i - 1].key, sorted[i].key) << n;
    for (const CellRow& r : sorted) ASSERT_EQ(rows[static_cast<size_t>(r.count)].key, r.key);
  }
}

}  // namespace
