// The clean-up pass by itself: which bytes are kept, the new pointers, and the
// faults that must stop it.
#include "maintain/answer_compaction.h"

#include "../core/data_files_fixture.h"

namespace {

// Four bytes put ahead of the first line. No pointer reaches them, so they must not turn up in the
// new file, and each offset behind them is 4 higher.
const std::string kMark = "\xBA\xDE\xD0\x24";

class CompactionTest : public DataFilesTest {
 protected:
  CompactionResult Compact() { return CompactAnswerFile("D:\\Q.ANS", "D:\\Q.PTR", "D:\\NEW.ANS", "D:\\NEW.PTR", nullptr); }
};

TEST_F(CompactionTest, KeepsWhatThePointersReachInRecordIdOrder) {
  // Offsets count bytes, CR LF included. In the first case the mark (4) and the old line (7) put b
  // at 11, and b's 9 bytes put a at 20. Record 1 is a, so it is written first, and its 11 bytes
  // make the second new pointer 11.
  struct Case {
    const char* what;
    std::string ans;
    std::vector<int32_t> ptr;
    std::string newAns;
    std::vector<int32_t> newPtr;
  } cases[] = {
      {"garbage and a moved record", kMark + "old,*\r\nb,*****\r\na,x,*****\r\n", {20, 11},
       "a,x,*****\r\nb,*****\r\n", {0, 11}},
      {"a lone CR belongs to the record", "a\rb,*\r\n", {0}, "a\rb,*\r\n", {0}},
      {"a pointer into the middle of a line copies from there", "abc,def,*\r\nx,*\r\n", {4, 11},
       "def,*\r\nx,*\r\n", {0, 7}},
      {"a line read twice is copied twice", "a,*\r\n", {0, 0}, "a,*\r\na,*\r\n", {0, 5}},
      {"no records", "junk\r\n", {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ptr, newPtr;
    for (int32_t o : c.ptr) ptr += Pointers({o});
    for (int32_t o : c.newPtr) newPtr += Pointers({o});
    Put("Q.ANS", c.ans);
    Put("Q.PTR", ptr);
    CompactionResult r = Compact();
    EXPECT_EQ(r.fault, kCompactDone);
    EXPECT_EQ(r.records, static_cast<int32_t>(c.ptr.size()));
    // The cases share file names, so the empty result expected for no records also shows that the
    // output of the case before is gone.
    EXPECT_EQ(Get("NEW.ANS"), c.newAns);
    EXPECT_EQ(Get("NEW.PTR"), newPtr);
  }
}

TEST_F(CompactionTest, LinesLongerThanTheReadWindowAndAWindowEndingInCr) {
  // The window holds 1 MiB: put the CR of a record on its last byte.
  std::string first(1048575, 'x');
  // The LF is then the first byte of the next window, so the line end has to be recognised across
  // a refill.
  std::string ans = first + "\r\n" + "b,*\r\n";
  Put("Q.ANS", ans);
  Put("Q.PTR", Pointers({0, static_cast<int32_t>(first.size() + 2)}));
  CompactionResult r = Compact();
  ASSERT_EQ(r.fault, kCompactDone);
  EXPECT_EQ(Get("NEW.ANS"), ans);
  EXPECT_EQ(Get("NEW.PTR"), Pointers({0, static_cast<int32_t>(first.size() + 2)}));
}

TEST_F(CompactionTest, StopsAtPointersOutsideTheFileAndAtALineWithoutEnd) {
  // Five bytes allow offsets 0 to 4, so 5 is already outside. failedId counts records from 1.
  struct Case {
    std::string ans;
    std::vector<int32_t> ptr;
    CompactionFault fault;
    int32_t failedId;
  } cases[] = {
      {"a,*\r\n", {0, 5}, kCompactBadPointer, 2},
      {"a,*\r\n", {0, -1}, kCompactBadPointer, 2},
      {"a,*\r\nb,*", {0, 5}, kCompactNoLineEnd, 2},
      {"a,*\r", {0}, kCompactNoLineEnd, 1},
  };
  for (const Case& c : cases) {
    std::string ptr;
    for (int32_t o : c.ptr) ptr += Pointers({o});
    Put("Q.ANS", c.ans);
    Put("Q.PTR", ptr);
    CompactionResult r = Compact();
    EXPECT_EQ(r.fault, c.fault) << c.ans;
    EXPECT_EQ(r.failedId, c.failedId) << c.ans;
  }
}

}  // namespace
