// Records placed into new copies of the answer and pointer files must land
// exactly where WriteRecord would have put them in the live files.
#include "maintain/record_rewrite.h"

#include "../core/data_files_fixture.h"
#include "core/file_set_swap.h"
#include "core/record_io.h"

namespace {

// Checks the rewrite of a whole answer and pointer file pair against the record store, byte for
// byte. A table of changes is run twice from the same starting files: first through ReadRecord and
// WriteRecord on the live pair, then through RewriteRecord into copies that CommitRewrite puts in
// place. The bytes left by the first run are the expected result of the second, so the cases spell
// out no outcome. Further tests cover abandoned copies, refused changes and a commit cut short
// before its swap.
const std::string kMark = "\xBA\xDE\xD0\x24";

struct Change {
  int32_t id;
  std::vector<std::string> items;
};

class RecordRewriteTest : public DataFilesTest {
 protected:
  void Install(const std::string& ans, const std::string& ptr) {
    Put("Q.ANS", ans);
    Put("Q.PTR", ptr);
  }
  static std::string ItemBytes(const std::vector<std::string>& items, char sep) {
    std::string s;
    for (const std::string& v : items) s += v + sep;
    return s;
  }
  // The changes made through the record store, one WriteRecord each.
  void ThroughTheStore(const std::vector<Change>& changes) {
    // An ASSERT failing in here ends this helper alone, not the test that called it; the test goes
    // on and compares whatever the files then hold.
    bool ok;
    OpenRecordStore(ok);
    ASSERT_TRUE(ok);
    for (const Change& c : changes) {
      int32_t length = 0;
      int status = 0;
      // A new id is not read and keeps length 0. The entries are counted again for each change, so
      // a record appended by an earlier change counts as existing.
      if (c.id <= PointerEntriesNow()) ReadRecord(RecordBuffer, c.id, length, status);
      ASSERT_EQ(status, 0);
      SetItems({});
      bool set;
      // Items are numbered from 1 in RecordBuffer but from 0 in the change.
      for (size_t i = 0; i < c.items.size(); ++i) SetChainText(RecordBuffer[static_cast<int>(i) + 1], c.items[i], set);
      WriteRecord(RecordBuffer, c.id, length, ok);
      ASSERT_TRUE(ok);
    }
    CloseRecordStore();
  }
  // A pointer file holds four bytes per record, so 8 bytes mean 2 records.
  int32_t PointerEntriesNow() { return static_cast<int32_t>(Get("Q.PTR").size() / 4); }
  // The same changes through new copies, committed at the end.
  void ThroughACopy(const std::vector<Change>& changes) {
    CountRecords();
    // One count serves the whole run, because the live pointer file does not grow before the
    // commit. The old lengths come from the live files too, so a list of changes should name an id
    // once.
    const int32_t count = recordCount;
    bool ok;
    OpenRecordStore(ok);
    ASSERT_TRUE(ok);
    RecordRewrite r;
    ASSERT_EQ(BeginRewrite(r, FileSet.answerPath, FileSet.pointerPath, 1 << 30), 0);
    for (const Change& c : changes) {
      int32_t length = 0;
      int status = 0;
      if (c.id <= count) ReadRecord(RecordBuffer, c.id, length, status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(RewriteRecord(r, c.id, ItemBytes(c.items, static_cast<char>(Definition.separator)), length,
                              Definition.cushionLength),
                0);
    }
    // Reading is over, so the store is closed before the commit replaces the live files.
    CloseRecordStore();
    ASSERT_EQ(CommitRewrite(r), 0);
  }
};

// In the second case the old line has 11 bytes before its CR LF, while "a long value,b,c," needs
// 17, so the record moves. In the case out of file order, record 1 starts at 18 and record 2 at 5;
// the line "old" at 0 has no pointer.
TEST_F(RecordRewriteTest, PlacesRecordsAsWriteRecordDoes) {
  struct Case {
    const char* what;
    std::string ans;
    std::vector<int32_t> ptr;
    int cushion;
    std::vector<Change> changes;
  } cases[] = {
      {"in place, growing into the cushion, shrinking",
       "a,b,c,*****\r\ndd,ee,ff,*****\r\n", {0, 13}, 5, {{1, {"aaa", "b", "cc"}}, {2, {"d", "", ""}}}},
      {"growing past the cushion moves the record and marks the old line",
       "a,b,c,*****\r\ndd,ee,ff,*****\r\n", {0, 13}, 5, {{1, {"a long value", "b", "c"}}}},
      {"new records after the last", "a,b,c,*****\r\n", {0}, 5, {{2, {"x", "y", "z"}}, {3, {"", "", ""}}}},
      {"exact fit keeps no cushion, then one byte more moves it", "ab,c,d,\r\nx,y,z,*\r\n", {0, 9}, 2,
       {{1, {"a", "c", "d"}}, {2, {"xx", "yy", "z"}}}},
      {"an old line of four bytes gets no mark", ",,,\r\nq,r,s,*****\r\n", {0, 5}, 0, {{1, {"long", "er", "x"}}}},
      {"a file that does not end in LF", "a,b,c,*****\r\nz,z,z,**", {0}, 5, {{1, {"grown past", "b", "c"}}}},
      {"records out of file order", "old\r\nb,b,b,*****\r\na,a,a,*****\r\n", {18, 5}, 5,
       {{2, {"bbbbbbbbbbbb", "", ""}}, {1, {"a", "a", "a"}}, {3, {"n", "e", "w"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseDesign(3, ',', c.cushion);
    std::string ptr;
    for (int32_t o : c.ptr) ptr += Pointers({o});
    Install(c.ans, ptr);
    ThroughTheStore(c.changes);
    const std::string wantAns = Get("Q.ANS"), wantPtr = Get("Q.PTR");
    // The first run changed the live pair, so the second needs the starting bytes again.
    Install(c.ans, ptr);
    ThroughACopy(c.changes);
    EXPECT_EQ(Get("Q.ANS"), wantAns);
    EXPECT_EQ(Get("Q.PTR"), wantPtr);
    // Neither the two copies nor the swap journal may outlive a finished commit.
    EXPECT_FALSE(Has("Q.$$A") || Has("Q.$$P") || Has("Q.$$J"));
  }
}

// A pointer table of more entries than the copy keeps in memory at once: changes
// that jump back and forth over it, and new records after the last.
TEST_F(RecordRewriteTest, APointerTableLargerThanItsWindow) {
  UseDesign(3, ',', 2);
  std::string ans;
  std::vector<int32_t> offsets;
  for (int k = 0; k < 20000; ++k) {
    // The offset is taken before the line is added, so it is where record k + 1 starts.
    offsets.push_back(static_cast<int32_t>(ans.size()));
    ans += std::to_string(k) + ",v,w,**\r\n";
  }
  std::string ptr;
  for (int32_t o : offsets) ptr += Pointers({o});
  std::vector<Change> changes;
  for (int k = 0; k < 80; ++k) {
    // 7919 and 20000 share no factor, so the 80 ids differ. They run 1, 7920, 15839, 3758 and so
    // on, which makes the table be visited forwards and backwards.
    const int32_t id = 1 + (k * 7919) % 20000;
    changes.push_back({id, {std::to_string(id), k % 3 ? "grown past its cushion" : "", "w"}});
  }
  // New ids follow the last record without a gap, as RewriteRecord refuses an id that skips one.
  for (int32_t id = 20001; id <= 20003; ++id) changes.push_back({id, {"new", "", ""}});
  SetRecordSyncEachWrite(false);
  Install(ans, ptr);
  ThroughTheStore(changes);
  SetRecordSyncEachWrite(true);
  const std::string wantAns = Get("Q.ANS"), wantPtr = Get("Q.PTR");
  Install(ans, ptr);
  ThroughACopy(changes);
  EXPECT_EQ(Get("Q.ANS"), wantAns);
  EXPECT_EQ(Get("Q.PTR"), wantPtr);
}

TEST_F(RecordRewriteTest, NothingChangesUntilTheCommitAndAbandonLeavesNoTrace) {
  UseDesign(3);
  const std::string ans = "a,b,c,*****\r\n", ptr = Pointers({0});
  Install(ans, ptr);
  RecordRewrite r;
  ASSERT_EQ(BeginRewrite(r, FileSet.answerPath, FileSet.pointerPath, 1 << 30), 0);
  // 12 is the old line's 13 bytes without the LF. The 24 bytes of new items exceed the 11 before
  // its CR LF, so this record moves; the next call adds a record, with old length 0.
  ASSERT_EQ(RewriteRecord(r, 1, "a much longer value,b,c,", 12, 5), 0);
  ASSERT_EQ(RewriteRecord(r, 2, "n,e,w,", 0, 5), 0);
  EXPECT_EQ(Get("Q.ANS"), ans);
  EXPECT_EQ(Get("Q.PTR"), ptr);
  AbandonRewrite(r);
  EXPECT_EQ(Get("Q.ANS"), ans);
  EXPECT_EQ(Get("Q.PTR"), ptr);
  EXPECT_FALSE(Has("Q.$$A") || Has("Q.$$P"));
}

TEST_F(RecordRewriteTest, RefusesGapsAndWhatTheDriveCannotHold) {
  UseDesign(3);
  Install("a,b,c,*****\r\n", Pointers({0}));
  RecordRewrite r;
  // The copies alone need the answer and pointer files' bytes.
  EXPECT_EQ(BeginRewrite(r, FileSet.answerPath, FileSet.pointerPath, 16), kRewriteNoSpace);
  EXPECT_FALSE(Has("Q.$$A"));
  // 17 is the 13 answer bytes plus the 4 pointer bytes, which leaves 20 for growth. Id 3 is
  // refused at first because record 2 does not exist yet; once it does, the same call fails for
  // lack of room.
  ASSERT_EQ(BeginRewrite(r, FileSet.answerPath, FileSet.pointerPath, 17 + 20), 0);
  EXPECT_EQ(RewriteRecord(r, 3, "x,y,z,", 0, 5), kRewriteBadId);
  EXPECT_EQ(RewriteRecord(r, 2, "x,y,z,", 0, 5), 0);        // 13 bytes fit in 20
  EXPECT_EQ(RewriteRecord(r, 3, "x,y,z,", 0, 5), kRewriteNoSpace);
  AbandonRewrite(r);
}

TEST_F(RecordRewriteTest, AnInterruptedCommitIsFinishedWhenTheSetIsOpened) {
  UseDesign(3);
  Install("a,b,c,*****\r\n", Pointers({0}));
  RecordRewrite r;
  ASSERT_EQ(BeginRewrite(r, FileSet.answerPath, FileSet.pointerPath, 1 << 30), 0);
  ASSERT_EQ(RewriteRecord(r, 1, "new values here,b,c,", 12, 5), 0);
  ASSERT_EQ(CommitRewrite(r), 0);
  // A commit that ran to its end supplies the bytes the resumed one must arrive at.
  const std::string ans = Get("Q.ANS"), ptr = Get("Q.PTR");
  // As if the program had stopped after the journal: the old files in place, the
  // new ones beside them.
  Install("a,b,c,*****\r\n", Pointers({0}));
  Put("Q.$$A", ans);
  Put("Q.$$P", ptr);
  // Each pair names the new file first and the live file it replaces second.
  ASSERT_EQ(WriteSwapJournal(FileSet.answerPath, {{"D:\\Q.$$A", "D:\\Q.ANS"}, {"D:\\Q.$$P", "D:\\Q.PTR"}}), 0);
  bool ok;
  // Opening the store is what completes the swap; no rewrite call is made here.
  OpenRecordStore(ok);
  CloseRecordStore();
  EXPECT_EQ(Get("Q.ANS"), ans);
  EXPECT_EQ(Get("Q.PTR"), ptr);
  EXPECT_FALSE(Has("Q.$$J"));
}

}  // namespace
