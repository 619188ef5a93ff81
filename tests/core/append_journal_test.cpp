// The journal of an append and what the next job or opening makes of it, and
// the opening that removes what dead jobs left while another process's job is
// left alone.
#include "core/append_journal.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_set_swap.h"
#include "core/interrupted_jobs.h"
#include "data_files_fixture.h"
#include "platform/file_locks.h"

namespace {

const std::string kMark = "\xBA\xDE\xD0\x24";
const std::string kLine1 = "r1,x,*****\r\n", kLine2 = "r2,y,*****\r\n", kMoved = "r2,longer,*****\r\n";

class AppendJournalTest : public DataFilesTest {
 protected:
  void Journal(int64_t length, int64_t mark, bool pending = true) {
    AppendJournal j;
    j.pending = pending;
    j.length = length;
    j.mark = mark;
    Put("Q.$$L", AppendJournalBytes(j));
  }
};

TEST_F(AppendJournalTest, OnlyAWholeJournalIsRead) {
  AppendJournal j;
  j.pending = true;
  j.length = 18020;
  j.mark = -1;
  const std::string whole = AppendJournalBytes(j);
  EXPECT_EQ(whole, "TAVRO APPEND\r\nPENDING\r\nANS +0000000000018020\r\nMARK -0000000000000001\r\nEND\r\n");
  AppendJournal done = j;
  done.pending = false;
  EXPECT_EQ(AppendJournalBytes(done).size(), whole.size());   // rewritten in place, never resized

  AppendJournal read;
  ASSERT_TRUE(ParseAppendJournal(whole, read));
  EXPECT_TRUE(read.pending);
  EXPECT_EQ(read.length, 18020);
  EXPECT_EQ(read.mark, -1);
  for (const std::string& bad : std::vector<std::string>{
           whole.substr(0, whole.size() - 5),                                  // cut short
           std::string("TAVRO SWAP") + whole.substr(12),                        // another journal
           "TAVRO APPEND\r\nMAYBE  \r\nANS +0000000000018020\r\nMARK -0000000000000001\r\nEND\r\n",
           "TAVRO APPEND\r\nPENDING\r\nANS +00000000000180x0\r\nMARK -0000000000000001\r\nEND\r\n",
           "TAVRO APPEND\r\nPENDING\r\nANS -0000000000000001\r\nMARK -0000000000000001\r\nEND\r\n",
           std::string(),
       })
    EXPECT_FALSE(ParseAppendJournal(bad, read)) << bad;
}

// Each stop of a save that moved record 2 to the end, as the next job finds it.
TEST_F(AppendJournalTest, AJobIsUndoneOrFinishedByWhereItsPointersAre) {
  const std::string old = kLine1 + kLine2;
  const int32_t end = static_cast<int32_t>(old.size());
  const int32_t line2 = static_cast<int32_t>(kLine1.size());
  struct Case {
    const char* what;
    std::string ans, ptr;
    std::string ansAfter;
    bool undone, finished;
  } cases[] = {
      {"journal only", old, Pointers({0, line2}), old, true, false},
      {"half the new line", old + "r2,lon", Pointers({0, line2}), old, true, false},
      {"the new line, the old pointer", old + kMoved, Pointers({0, line2}), old, true, false},
      // The old line is given up once the pointer has moved on.
      {"the new pointer, the old line unmarked", old + kMoved, Pointers({0, end}),
       kLine1 + kMark + kLine2.substr(4) + kMoved, false, true},
      {"marked already", kLine1 + kMark + kLine2.substr(4) + kMoved, Pointers({0, end}),
       kLine1 + kMark + kLine2.substr(4) + kMoved, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("Q.ANS", c.ans);
    Put("Q.PTR", c.ptr);
    Journal(end, line2);
    AppendRecovery r = RecoverAppendJob("D:\\Q.ANS", true);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.undone, c.undone);
    EXPECT_EQ(r.finished, c.finished);
    EXPECT_EQ(Get("Q.ANS"), c.ansAfter);
    EXPECT_EQ(Get("Q.PTR"), c.ptr);
    EXPECT_FALSE(Has("Q.$$L"));
  }
}

TEST_F(AppendJournalTest, ADoneOrDamagedJournalChangesNothing) {
  const std::string ans = kLine1 + kLine2 + "stray\r\n";
  Put("Q.ANS", ans);
  Put("Q.PTR", Pointers({0}));
  Journal(static_cast<int64_t>(kLine1.size()), -1, false);
  EXPECT_FALSE(RecoverAppendJob("D:\\Q.ANS", false).found);
  EXPECT_TRUE(Has("Q.$$L"));   // left DONE for the next job
  Put("Q.$$L", "TAVRO APPEND\r\nPEND");
  EXPECT_FALSE(RecoverAppendJob("D:\\Q.ANS", true).found);
  EXPECT_FALSE(Has("Q.$$L"));
  EXPECT_EQ(Get("Q.ANS"), ans);
}

// A merge whose swap waits for its disk: the target's pointers are in place,
// the disk's renames wait; the lines stay.
TEST_F(AppendJournalTest, AMergeWhoseSwapWaitsForItsDiskKeepsItsLines) {
  const std::string old = kLine1;
  Put("Q.DSN", "design");
  Put("Q.ANS", old + kLine2);
  Put("Q.PTR", Pointers({0}));
  Put("Q.$$P", Pointers({0, static_cast<int32_t>(old.size())}));
  ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", {{"D:\\Q.$$P", "D:\\Q.PTR"}, {"B:\\D1.PTR", "B:\\D1.BKS"}}), 0);
  Journal(static_cast<int64_t>(old.size()), -1);
  AppendRecovery r = RecoverAppendJob("D:\\Q.ANS", true);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(Get("Q.ANS"), old + kLine2);
  EXPECT_EQ(Get("Q.PTR"), Pointers({0, static_cast<int32_t>(old.size())}));
  EXPECT_TRUE(Has("Q.$$J"));   // waits for drive B
}

// Another process holds the work file (a job of its own with it): the opening
// removes what dead jobs left of the set, and leaves the work files.
TEST_F(AppendJournalTest, TheOpeningLeavesWhatAnotherProcessHolds) {
  Put("Q.DSN", "design");
  Put("Q.ANS", kLine1 + kLine2);
  Put("Q.PTR", Pointers({0}));
  Journal(static_cast<int64_t>(kLine1.size()), -1);
  Put("Q.$$A", "copy");
  Put("Q.$$C", "copy");
  Put("TEMPFILE.$$$", "work");
  Put("TEMPFILE.$$2", "work");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    DosForgetParentLocks();
    char ok = DosLock("D:\\TEMPFILE.$$$", kLockInUse, kLockShared, false) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char ok = 'n';
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  InterruptedJobs r = PutRightInterruptedJobs("D:\\Q.DSN", "D:\\TEMPFILE.$$$");
  EXPECT_TRUE(r.setDone);
  EXPECT_FALSE(r.workDone);
  EXPECT_TRUE(r.undone);
  EXPECT_EQ(Get("Q.ANS"), kLine1);
  for (const char* gone : {"Q.$$A", "Q.$$C", "Q.$$L"}) EXPECT_FALSE(Has(gone)) << gone;
  EXPECT_TRUE(Has("TEMPFILE.$$$"));
  EXPECT_TRUE(Has("TEMPFILE.$$2"));

  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  r = PutRightInterruptedJobs("D:\\Q.DSN", "D:\\TEMPFILE.$$$", false, true);
  EXPECT_TRUE(r.workDone);
  EXPECT_FALSE(Has("TEMPFILE.$$$"));
  EXPECT_FALSE(Has("TEMPFILE.$$2"));
  EXPECT_EQ(Get("Q.DSN"), "design");
}

}  // namespace
