// NAME.LBL: the labels of a design's codes, read and written as the file lays them
// out, looked up, and moved with the items of a design change.
#include "core/value_labels.h"

#include "data_files_fixture.h"

namespace {

using ValueLabelsTest = DataFilesTest;

ValueLabels Sample() {
  ValueLabels l;
  l.item[1] = {{"1", "男性"}, {"2", "女性"}, {"9", "無回答"}};
  l.item[6] = {{"5", "とても満足"}, {" 1", "blank in front"}};
  l.item[512] = {{"x", ""}};
  return l;
}

TEST_F(ValueLabelsTest, TheFileIsTheHeaderAndOneTabSeparatedLinePerLabelInItemOrder) {
  const std::string bytes = FormatValueLabels(Sample());
  EXPECT_EQ(bytes, std::string("TAVRO LABELS 1\r\n") + "1\t1\t男性\r\n1\t2\t女性\r\n1\t9\t無回答\r\n" +
                       "6\t5\tとても満足\r\n6\t 1\tblank in front\r\n512\tx\t\r\n");
  ValueLabels back;
  int skipped = -1;
  ASSERT_TRUE(ParseValueLabels(bytes, back, skipped));
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(back, Sample());
  EXPECT_EQ(FormatValueLabels(ValueLabels()), "TAVRO LABELS 1\r\n");
}

TEST_F(ValueLabelsTest, LinesThatBreakTheLayoutAreSkippedAndTheRestIsRead) {
  const std::string bytes = std::string("TAVRO LABELS 1\n") +   // a file edited elsewhere: LF alone
                            "; a note\r\n"
                            "\r\n"
                            " 2 \t1\tblanks round the item number\r\n"
                            "2\t1\tthe same code again\r\n"
                            "0\t1\titem 0\r\n"
                            "513\t1\tbeyond the last item\r\n"
                            "x\t1\tno number\r\n"
                            "2\t\tno code\r\n"
                            "2 without tabs\r\n"
                            "2\t123456789012345678901\ta code of 21 bytes\r\n"
                            "2\t12345678901234567890\t" + std::string(45, 'L') + "\r\n"
                            "3\ta\tb\tc\r\n";   // the label is the rest of the line
  ValueLabels l;
  int skipped = 0;
  ASSERT_TRUE(ParseValueLabels(bytes, l, skipped));
  EXPECT_EQ(skipped, 7);
  ASSERT_EQ(l.item[2].size(), 2u);
  EXPECT_EQ(l.item[2][0], (ValueLabel{"1", "blanks round the item number"}));
  EXPECT_EQ(l.item[2][1], (ValueLabel{"12345678901234567890", std::string(40, 'L')}));
  EXPECT_EQ(l.item[3], (std::vector<ValueLabel>{{"a", "b\tc"}}));

  // Not a labels file: nothing is taken from it.
  EXPECT_FALSE(ParseValueLabels("1\t1\tx\r\n", l, skipped));
  EXPECT_TRUE(l.Empty());
  // An item takes at most 198 codes.
  std::string many = "TAVRO LABELS 1\r\n";
  for (int c = 1; c <= 200; ++c) many += "4\t" + std::to_string(c) + "\tx\r\n";
  ASSERT_TRUE(ParseValueLabels(many, l, skipped));
  EXPECT_EQ(l.item[4].size(), kLabelsPerItem);
  EXPECT_EQ(skipped, 2);
}

TEST_F(ValueLabelsTest, ReadingWritingAndTheFileBesideTheDesign) {
  EXPECT_EQ(LabelsPathOf("D:\\DATA\\SURVEY.DSN"), "D:\\DATA\\SURVEY.LBL");
  ValueLabels l;
  int skipped = 0;
  EXPECT_EQ(ReadValueLabels("D:\\Q.LBL", l, skipped), kLabelsAbsent);
  ASSERT_EQ(WriteValueLabels("D:\\Q.LBL", Sample()), 0);
  EXPECT_EQ(ReadValueLabels("D:\\Q.LBL", l, skipped), kLabelsRead);
  EXPECT_EQ(l, Sample());
  EXPECT_TRUE(SameLabelFiles("D:\\Q.LBL", "D:\\Q.LBL"));
  EXPECT_FALSE(SameLabelFiles("D:\\Q.LBL", "D:\\R.LBL"));
  EXPECT_TRUE(SameLabelFiles("D:\\R.LBL", "D:\\S.LBL"));   // neither set has labels
  // No labels left: the file goes, and a set without it is as it always was.
  ASSERT_EQ(WriteValueLabels("D:\\Q.LBL", ValueLabels()), 0);
  EXPECT_FALSE(Has("Q.LBL"));
  EXPECT_EQ(WriteValueLabels("D:\\Q.LBL", ValueLabels()), 0);
  Put("Q.LBL", "some other file\r\n");
  EXPECT_EQ(ReadValueLabels("D:\\Q.LBL", l, skipped), kLabelsForeign);
  EXPECT_FALSE(SameLabelFiles("D:\\Q.LBL", "D:\\R.LBL"));
}

TEST_F(ValueLabelsTest, LookupAndTheLabelsFollowingTheirItems) {
  const ValueLabels l = Sample();
  ASSERT_NE(FindValueLabel(l, 1, "2"), nullptr);
  EXPECT_EQ(*FindValueLabel(l, 1, "2"), "女性");
  EXPECT_EQ(FindValueLabel(l, 1, "3"), nullptr);
  EXPECT_EQ(FindValueLabel(l, 6, "1"), nullptr);   // the code is " 1"
  EXPECT_EQ(FindValueLabel(l, 0, "1"), nullptr);
  EXPECT_EQ(FindValueLabel(l, 513, "1"), nullptr);
  EXPECT_EQ(CodeWithLabel(l, 1, "9"), "9 無回答");
  EXPECT_EQ(CodeWithLabel(l, 1, "7"), "7");

  // A new item 2 in the place of the old one: new item j takes the labels of
  // origin[j], a new item none.
  uint16_t origin[kLabelItems + 1] = {};
  const uint16_t moved[] = {0, 1, 0, 3, 4, 5, 6};
  for (int j = 1; j <= 6; ++j) origin[j] = moved[j];
  ValueLabels m = MapValueLabels(l, origin, 6);
  EXPECT_EQ(m.item[1], l.item[1]);
  EXPECT_TRUE(m.item[2].empty());
  EXPECT_EQ(m.item[6], l.item[6]);
  EXPECT_TRUE(m.item[512].empty());   // beyond the new item count
}

}  // namespace
