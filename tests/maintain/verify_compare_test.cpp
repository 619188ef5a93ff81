// The comparison of two keyings: pairing by RecordId and by a key item, what
// counts as a difference, the records left unpaired and why, and the faults.
#include "maintain/verify_compare.h"

#include <tuple>

#include "../core/data_files_fixture.h"
#include "maintenance_fixture.h"

namespace {

using fixture::Record;

class VerifyCompareTest : public DataFilesTest {
 protected:
  void Set(const std::string& stem, const std::vector<Record>& records) {
    fixture::Answers a = fixture::AnswerFiles(records);
    Put(stem + ".ANS", a.ans);
    Put(stem + ".PTR", a.ptr);
  }
  VerifyComparison Compare(int items, int keyItem = 0) {
    VerifyComparison c;
    c.target = VerifySetOf("D:\\T.DSN");
    c.second = VerifySetOf("D:\\S.DSN");
    c.itemCount = items;
    c.keyItem = keyItem;
    CompareSets(c, [](int64_t, int64_t) { return true; });
    return c;
  }
  static std::vector<std::tuple<int32_t, int32_t>> Pairs(const VerifyComparison& c) {
    std::vector<std::tuple<int32_t, int32_t>> v;
    for (const VerifyPair& p : c.differing) v.emplace_back(p.targetId, p.secondId);
    return v;
  }
  static std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>> Unpaired(
      const VerifyComparison& c) {
    std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>> v;
    for (const VerifyUnpaired& u : c.unpaired) v.emplace_back(u.inTarget, u.id, u.reason, u.key);
    return v;
  }
};

// Values are compared byte for byte once their trailing blanks and tabs are gone:
// a line that stops before its last items reads them as empty.
TEST_F(VerifyCompareTest, TrailingBlanksAndMissingTrailingItemsAreNoDifference) {
  Set("T", {{"1", "abc", ""}, {"2", "x", "y"}});
  Set("S", {{"1 ", "abc\t ", " "}, {"2", "x", "y"}});
  VerifyComparison c = Compare(3);
  EXPECT_EQ(c.fault, kVerifyCompared);
  EXPECT_TRUE(c.Equal());
  EXPECT_EQ(c.compared, 2);

  // A line of the target cut short after item 1: items 2 and 3 are empty.
  Put("T.ANS", "1\r\n2,x,y,*****\r\n");
  Put("T.PTR", fixture::Entry(0) + fixture::Entry(3));
  Set("S", {{"1", "", ""}, {"2", "x", "y"}});
  EXPECT_TRUE(Compare(3).Equal());

  // Leading blanks and case count.
  Set("S", {{" 1", "ABC", ""}, {"2", "x", "y"}});
  Set("T", {{"1", "abc", ""}, {"2", "x", "y"}});
  c = Compare(3);
  EXPECT_EQ(c.differingItems, 2);
  EXPECT_EQ(c.perItem, (std::vector<int64_t>{0, 1, 1, 0}));
}

TEST_F(VerifyCompareTest, PairedByRecordIdTheNthRecordsMeetAndTheRestStandAlone) {
  struct Case {
    const char* what;
    std::vector<Record> target, second;
    int32_t compared, differingRecords;
    int64_t differingItems;
    std::vector<int64_t> perItem;
    std::vector<std::tuple<int32_t, int32_t>> pairs;
    std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>> unpaired;
  } cases[] = {
      {"two differences, the fifth questionnaire only in the target",
       {{"1", "1", "23"}, {"2", "2", "45"}, {"3", "1", "31"}, {"4", "2", "52"}, {"5", "1", "19"}},
       {{"1", "1", "23"}, {"2", "2", "54"}, {"3", "2", "31"}, {"4", "2", "52"}},
       4, 2, 2, {0, 0, 1, 1}, {{2, 2}, {3, 3}}, {{true, 5, kOnlyInTarget, ""}}},
      {"one record with every item different, the second set longer",
       {{"a", "b", "c"}},
       {{"x", "y", "z"}, {"p", "q", "r"}, {"s", "t", "u"}},
       1, 1, 3, {0, 1, 1, 1}, {{1, 1}}, {{false, 2, kOnlyInSecond, ""}, {false, 3, kOnlyInSecond, ""}}},
      {"no records in the second set", {{"a", "b", "c"}}, {}, 0, 0, 0, {0, 0, 0, 0}, {},
       {{true, 1, kOnlyInTarget, ""}}},
      {"both empty", {}, {}, 0, 0, 0, {0, 0, 0, 0}, {}, {}},
  };
  for (const Case& k : cases) {
    Set("T", k.target);
    Set("S", k.second);
    VerifyComparison c = Compare(3);
    ASSERT_EQ(c.fault, kVerifyCompared) << k.what;
    EXPECT_EQ(c.compared, k.compared) << k.what;
    EXPECT_EQ(c.differingRecords, k.differingRecords) << k.what;
    EXPECT_EQ(c.differingItems, k.differingItems) << k.what;
    EXPECT_EQ(c.perItem, k.perItem) << k.what;
    EXPECT_EQ(Pairs(c), k.pairs) << k.what;
    EXPECT_EQ(Unpaired(c), k.unpaired) << k.what;
    EXPECT_EQ(c.Equal(), k.differingItems == 0 && k.unpaired.empty()) << k.what;
  }
}

// One clerk skipped questionnaire 103: by RecordId every record after it would
// differ; by the questionnaire number the rest pair as they should.
TEST_F(VerifyCompareTest, PairedByAKeyItemASkippedQuestionnaireLeavesTheRestPaired) {
  Set("T", {{"101", "1", "23"}, {"102", "2", "45"}, {"103", "1", "31"}, {"104", "2", "52"}, {"105", "1", "19"}});
  Set("S", {{"101", "1", "23"}, {"102", "2", "45"}, {"104", "2", "25"}, {"105 ", "1", "19"}});
  VerifyComparison byId = Compare(3);
  EXPECT_EQ(byId.differingRecords, 2);
  EXPECT_EQ(byId.differingItems, 6);

  VerifyComparison c = Compare(3, 1);
  ASSERT_EQ(c.fault, kVerifyCompared);
  EXPECT_EQ(c.compared, 4);
  EXPECT_EQ(c.differingItems, 1);
  EXPECT_EQ(c.perItem, (std::vector<int64_t>{0, 0, 0, 1}));
  EXPECT_EQ(Pairs(c), (std::vector<std::tuple<int32_t, int32_t>>{{4, 3}}));
  EXPECT_EQ(Unpaired(c), (std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>>{
                             {true, 3, kOnlyInTarget, "103"}}));

  // The other clerk's skip, the other way round; the order of the second set's
  // records does not matter.
  Set("T", {{"101", "1", "23"}, {"105", "1", "19"}});
  Set("S", {{"105", "1", "19"}, {"102", "2", "45"}, {"101", "1", "23"}});
  c = Compare(3, 1);
  EXPECT_EQ(c.compared, 2);
  EXPECT_EQ(c.differingItems, 0);
  EXPECT_EQ(Unpaired(c), (std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>>{
                             {false, 2, kOnlyInSecond, "102"}}));
}

// A key value that occurs twice in either set pairs none of the records that
// carry it, in both sets; an empty key pairs nothing.
TEST_F(VerifyCompareTest, AKeyTwiceInOneSetAndAnEmptyKeyPairNothing) {
  Set("T", {{"1", "a"}, {"2", "b"}, {"2", "c"}, {"3", "d"}, {"", "e"}});
  Set("S", {{"1", "a"}, {"2", "b"}, {"3", "d"}, {"3", "x"}, {"4", "f"}, {"", "e"}});
  VerifyComparison c = Compare(2, 1);
  ASSERT_EQ(c.fault, kVerifyCompared);
  EXPECT_EQ(c.compared, 1);
  EXPECT_EQ(c.differingItems, 0);
  EXPECT_FALSE(c.Equal());
  EXPECT_EQ(Unpaired(c), (std::vector<std::tuple<bool, int32_t, VerifyUnpairedReason, std::string>>{
                             {true, 2, kKeyTwiceInTarget, "2"},
                             {true, 3, kKeyTwiceInTarget, "2"},
                             {true, 4, kKeyTwiceInSecond, "3"},
                             {true, 5, kKeyEmpty, ""},
                             {false, 2, kKeyTwiceInTarget, "2"},
                             {false, 3, kKeyTwiceInSecond, "3"},
                             {false, 4, kKeyTwiceInSecond, "3"},
                             {false, 5, kOnlyInSecond, "4"},
                             {false, 6, kKeyEmpty, ""}}));
}

TEST_F(VerifyCompareTest, TheDifferencesAreVisitedWithBothValuesTrimmed) {
  Set("T", {{"1", "a", "b "}, {"2", "c", "d"}, {"3", "e", "f"}});
  Set("S", {{"1", "a", "B"}, {"2", "c", "d"}, {"3", "E", "F"}});
  VerifyComparison c = Compare(3);
  std::vector<std::tuple<int32_t, int32_t, int, std::string, std::string>> seen;
  EXPECT_EQ(VisitDifferences(c, [&](const VerifyDifference& d) {
              seen.emplace_back(d.targetId, d.secondId, d.item, std::string(d.targetValue), std::string(d.secondValue));
            }),
            0);
  EXPECT_EQ(seen, (std::vector<std::tuple<int32_t, int32_t, int, std::string, std::string>>{
                      {1, 1, 3, "b", "B"}, {3, 3, 2, "e", "E"}, {3, 3, 3, "f", "F"}}));
}

TEST_F(VerifyCompareTest, FaultsNameTheFileAndCreateNothing) {
  Set("T", {{"1", "a"}});
  Put("S.ANS", "1,a,*****\r\n");
  VerifyComparison c = Compare(2);
  EXPECT_EQ(c.fault, kVerifyMissingFile);
  EXPECT_EQ(c.failedPath, "D:\\S.PTR");
  EXPECT_FALSE(Has("S.PTR"));

  // A pointer into the middle of a line of the second set.
  Put("S.PTR", fixture::Entry(2));
  c = Compare(2);
  EXPECT_EQ(c.fault, kVerifyReadError);
  EXPECT_EQ(c.dosError, 1);
  EXPECT_EQ(c.failedPath, "D:\\S.ANS");
  EXPECT_EQ(c.failedPointer, "D:\\S.PTR");

  // ESC: the progress callback says stop.
  Set("S", {{"1", "a"}});
  VerifyComparison stopped;
  stopped.target = VerifySetOf("D:\\T.DSN");
  stopped.second = VerifySetOf("D:\\S.DSN");
  stopped.itemCount = 2;
  CompareSets(stopped, [](int64_t, int64_t) { return false; });
  EXPECT_EQ(stopped.fault, kVerifyStopped);
  EXPECT_FALSE(stopped.Equal());
}

}  // namespace
