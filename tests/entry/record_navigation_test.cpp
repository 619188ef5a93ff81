/*
 * Checks inserting and deleting records through a pointer file of 4-byte offsets into an answer
 * file. Each test writes both files to the scratch drive, calls the operation, then compares raw
 * bytes and decoded offsets. Record order lives in the pointers alone: inserted records go to the
 * end of the answer file, and deletion drops an entry without shortening that file, so the
 * remaining offsets stay valid. Positions count from 1.
 */
#include <cstring>

#include "entry/record_navigation.h"
#include "entry_fixture.h"

namespace {

class NavigationTest : public EntryTest {
 protected:
  // Records 1 to 9 take 9 bytes each and record 10 takes 10, so the offsets run 0, 9, ... 81 and
  // the file is 91 bytes long.
  void TenRecords() {
    UseDesign(2, ',', 3);
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i) lines.push_back(std::to_string(i) + ",x,***\r\n");
    PutRecords(lines);
  }
  // The fixture writes entries low byte first; copying them straight into int32_t relies on a
  // little-endian host.
  std::vector<int32_t> Entries() const {
    std::string p = Get("Q.PTR");
    std::vector<int32_t> v(p.size() / 4);
    std::memcpy(v.data(), p.data(), v.size() * 4);
    return v;
  }
};

TEST_F(NavigationTest, InsertThreeBeforeFiveOfTen) {
  TenRecords();
  std::string ans = Get("Q.ANS");
  std::vector<int32_t> old = Entries();
  Text failed;
  ASSERT_EQ(InsertPointerEntries(5, 3, failed), 0);
  // N separators, cushion + N asterisks, CR LF, three times at the end.
  const std::string empty = ",,*****\r\n";
  EXPECT_EQ(Get("Q.ANS"), ans + empty + empty + empty);
  // With 91 bytes before the call, the new entries are 91, 100 and 109.
  int32_t end = static_cast<int32_t>(ans.size());
  std::vector<int32_t> expected(old.begin(), old.begin() + 4);
  for (int k = 0; k < 3; ++k) expected.push_back(end + k * static_cast<int32_t>(empty.size()));
  expected.insert(expected.end(), old.begin() + 4, old.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_FALSE(Has("TEMP/WORK.$$$"));
  EXPECT_FALSE(Has("Q.$$P"));
}

TEST_F(NavigationTest, InsertAtTheEdgesAndAfterAnAnswerFileWithoutItsLastLf) {
  TenRecords();
  Text failed;
  ASSERT_EQ(InsertPointerEntries(1, 1, failed), 0);
  // The first insertion moved record 10 to position 11, so these two land just before it, at e[10]
  // and e[11].
  ASSERT_EQ(InsertPointerEntries(11, 2, failed), 0);
  std::vector<int32_t> e = Entries();
  ASSERT_EQ(e.size(), 13u);
  std::string ans = Get("Q.ANS");
  EXPECT_EQ(ans.substr(e[0], 9), ",,*****\r\n");
  EXPECT_EQ(ans.substr(e[1], 8), "1,x,***\r");
  EXPECT_EQ(ans.substr(e[10], 9), ",,*****\r\n");
  EXPECT_EQ(ans.substr(e[12], 8), "10,x,***");

  // A file cut after its last CR gets its line ended before the new record.
  Put("Q.ANS", "1,x,***\r");
  Put("Q.PTR", Pointers({0}));
  ASSERT_EQ(InsertPointerEntries(1, 1, failed), 0);
  EXPECT_EQ(Get("Q.ANS"), "1,x,***\r\r\n,,*****\r\n");
  // The 8 bytes kept plus the added CR LF put the new record at offset 10.
  EXPECT_EQ(Entries(), (std::vector<int32_t>{10, 0}));
}

TEST_F(NavigationTest, DeleteDropsTheEntryAndMarksTheLineUpToItsCr) {
  UseDesign(2, ',', 0);
  PutRecords({"1,2,**\r\n", "\r\n", "ab\r\n", "7,8,\r\n"});
  Text failed;
  ASSERT_EQ(DeletePointerEntry(1, failed), 0);
  EXPECT_EQ(Get("Q.ANS").substr(0, 8), "\xBA\xDE\xD0\x24**\r\n");
  // The lines start at 0, 8, 10 and 14; only the first offset goes.
  EXPECT_EQ(Entries(), (std::vector<int32_t>{8, 10, 14}));
  ASSERT_EQ(DeletePointerEntry(2, failed), 0);   // "ab": two bytes before the CR
  ASSERT_EQ(DeletePointerEntry(1, failed), 0);   // an empty line: nothing to mark
  EXPECT_EQ(Get("Q.ANS"), "\xBA\xDE\xD0\x24**\r\n\r\n\xBA\xDE\r\n7,8,\r\n");
  EXPECT_EQ(Entries(), (std::vector<int32_t>{14}));
  EXPECT_FALSE(Has("TEMP/WORK.$$$"));
}

TEST_F(NavigationTest, APointerIntoTheMiddleOfALineMarksNothing) {
  UseDesign(2, ',', 0);
  Put("Q.ANS", "1,2,\r\n3,4,\r\n");
  Put("Q.PTR", Pointers({0, 2}));
  // Put, unlike PutRecords, leaves recordCount alone.
  recordCount = 2;
  Text failed;
  // Offset 2 follows a comma, not a line end, so the bytes stay but the entry is still dropped.
  ASSERT_EQ(DeletePointerEntry(2, failed), 0);
  EXPECT_EQ(Get("Q.ANS"), "1,2,\r\n3,4,\r\n");
  EXPECT_EQ(Entries(), (std::vector<int32_t>{0}));
}

TEST_F(NavigationTest, AFailureLeavesBothFilesAsTheyWere) {
  TenRecords();
  const std::string ans = Get("Q.ANS"), ptr = Get("Q.PTR");
  Text failed;
  // NAME.ANS read-only: the records cannot be appended.
  chmod((dir + "/Q.ANS").c_str(), 0444);
  EXPECT_NE(InsertPointerEntries(5, 3, failed), 0);
  EXPECT_EQ(failed, "D:\\Q.ANS");
  // Writable again, so the next failures come from the missing folder alone.
  chmod((dir + "/Q.ANS").c_str(), 0644);
  // The work file's directory gone: nothing can be built.
  std::filesystem::remove_all(dir + "/TEMP");
  EXPECT_NE(InsertPointerEntries(5, 3, failed), 0);
  EXPECT_NE(DeletePointerEntry(5, failed), 0);
  EXPECT_EQ(failed, "D:\\TEMP\\WORK.$$$");
  EXPECT_EQ(Get("Q.ANS"), ans);
  EXPECT_EQ(Get("Q.PTR"), ptr);
  EXPECT_FALSE(Has("Q.$$P"));
}

}  // namespace
