// Swapping several files of a file set together, and finishing a swap that a
// crash stopped at any step.
#include "core/file_set_swap.h"

#include "data_files_fixture.h"

namespace {

class FileSetSwapTest : public DataFilesTest {
 protected:
  // The old set and complete new copies under their working names.
  void Prepare() {
    Put("Q.DSN", "old dsn");
    Put("Q.ANS", "old ans");
    Put("Q.PTR", "old ptr");
    Put("Q.$$D", "new dsn");
    Put("Q.$$A", "new ans");
    Put("Q.$$P", "new ptr");
  }
  std::vector<SwapStep> Steps() const {
    return {{"D:\\Q.$$D", "D:\\Q.DSN"}, {"D:\\Q.$$A", "D:\\Q.ANS"}, {"D:\\Q.$$P", "D:\\Q.PTR"}};
  }
  void ExpectNewSetOnly() {
    EXPECT_EQ(Get("Q.DSN"), "new dsn");
    EXPECT_EQ(Get("Q.ANS"), "new ans");
    EXPECT_EQ(Get("Q.PTR"), "new ptr");
    for (const char* gone : {"Q.$$D", "Q.$$A", "Q.$$P", "Q.$$J", "Q.$$K"}) EXPECT_FALSE(Has(gone)) << gone;
  }
};

TEST_F(FileSetSwapTest, WorkingNamesAndJournalName) {
  EXPECT_EQ(SwapWorkingPath("D:\\DATA\\Q.ANS"), "D:\\DATA\\Q.$$A");
  EXPECT_EQ(SwapWorkingPath("d:\\data\\q.ptr"), "D:\\DATA\\Q.$$P");
  EXPECT_EQ(SwapWorkingPath("D:\\Q.DSN"), "D:\\Q.$$D");
  EXPECT_EQ(SwapJournalPath("D:\\DATA\\Q.ANS"), "D:\\DATA\\Q.$$J");
}

TEST_F(FileSetSwapTest, SwapReplacesEveryFileAndLeavesNothingBehind) {
  Prepare();
  EXPECT_EQ(SwapFileSet("D:\\Q.DSN", Steps()), 0);
  ExpectNewSetOnly();
}

// The working files a job is done with go after the renames, while the journal
// stands; a journal that puts an earlier set back says so to the opening that
// finishes it.
TEST_F(FileSetSwapTest, DoneWithFilesGoBeforeTheJournalAndAnUndoIsTold) {
  Prepare();
  Put("TEMPFILE.$$$", "work");
  EXPECT_EQ(SwapFileSet("D:\\Q.DSN", Steps(), {"D:\\TEMPFILE.$$$"}), 0);
  ExpectNewSetOnly();
  EXPECT_FALSE(Has("TEMPFILE.$$$"));

  for (bool undoes : {false, true}) {
    Prepare();
    ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", Steps(), undoes), 0);
    EXPECT_EQ(Get("Q.$$J").substr(0, 10), undoes ? "TAVRO UNDO" : "TAVRO SWAP");
    SwapFinish finish;
    EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN", &finish), 0);
    EXPECT_TRUE(finish.found);
    EXPECT_EQ(finish.undoes, undoes);
    ExpectNewSetOnly();
  }
}

TEST_F(FileSetSwapTest, JournalNamesEachRenameInTheSetsFolder) {
  Put("SUB/Q.$$A", "x");
  ASSERT_EQ(WriteSwapJournal("D:\\SUB\\Q.ANS", {{"D:\\SUB\\Q.$$A", "D:\\SUB\\Q.ANS"}, {"D:\\OTHER.$$P", "D:\\SUB\\Q.PTR"}}),
            0);
  EXPECT_EQ(Get("SUB/Q.$$J"), "TAVRO SWAP\r\nQ.$$A|Q.ANS\r\nD:\\OTHER.$$P|Q.PTR\r\nEND\r\n");
  EXPECT_FALSE(Has("SUB/Q.$$K"));
}

TEST_F(FileSetSwapTest, InterruptedAfterAnyStepIsFinishedOnTheNextOpening) {
  // A crash after the journal and k of the three renames.
  for (size_t done = 0; done <= 3; ++done) {
    Prepare();
    std::vector<SwapStep> steps = Steps();
    ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", steps), 0);
    for (size_t k = 0; k < done; ++k) std::filesystem::rename(dir + "/" + steps[k].fresh.substr(3), dir + "/" + steps[k].target.substr(3));
    EXPECT_EQ(FinishInterruptedSwap("D:\\Q.ANS"), 0) << done;
    ExpectNewSetOnly();
  }
  // ... and after the last rename, with only the journal left.
  Prepare();
  ASSERT_EQ(SwapFileSet("D:\\Q.DSN", Steps()), 0);
  ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", Steps()), 0);
  EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN"), 0);
  ExpectNewSetOnly();
}

TEST_F(FileSetSwapTest, WithoutAJournalNothingHappens) {
  Prepare();  // a crash while the new files were being written
  EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN"), 0);
  EXPECT_EQ(Get("Q.DSN"), "old dsn");
  EXPECT_EQ(Get("Q.ANS"), "old ans");
}

TEST_F(FileSetSwapTest, AJournalThatIsNotWholeIsDropped) {
  for (const std::string& journal : {std::string("TAVRO SWAP\r\nQ.$$A|Q.ANS\r\n"), std::string("garbage"),
                                     std::string("TAVRO SWAP\r\nQ.$$A\r\nEND\r\n")}) {
    Prepare();
    Put("Q.$$J", journal);
    EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN"), 0);
    EXPECT_EQ(Get("Q.ANS"), "old ans") << journal;
    EXPECT_FALSE(Has("Q.$$J")) << journal;
  }
}

TEST_F(FileSetSwapTest, TheFolderUnderAnotherDriveLetter) {
  Put("SET/Q.ANS", "old ans");
  Put("SET/Q.$$A", "new ans");
  ASSERT_EQ(WriteSwapJournal("D:\\SET\\Q.DSN", {{"D:\\SET\\Q.$$A", "D:\\SET\\Q.ANS"}}), 0);
  // Next time tavro is started inside that folder: it is D:\ now.
  InitDrives(dir + "/SET");
  EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN"), 0);
  EXPECT_EQ(Get("SET/Q.ANS"), "new ans");
  EXPECT_FALSE(Has("SET/Q.$$J"));
}

TEST_F(FileSetSwapTest, ARenameThatFailsKeepsTheJournalForTheNextAttempt) {
  Prepare();
  ReadOnly("Q.ANS");
  EXPECT_NE(SwapFileSet("D:\\Q.DSN", Steps()), 0);
  EXPECT_EQ(Get("Q.DSN"), "new dsn");
  EXPECT_TRUE(Has("Q.$$J"));
  EXPECT_NE(FinishInterruptedSwap("D:\\Q.DSN"), 0);
  EXPECT_TRUE(Has("Q.$$J"));
  chmod((dir + "/Q.ANS").c_str(), 0644);
  EXPECT_EQ(FinishInterruptedSwap("D:\\Q.DSN"), 0);
  ExpectNewSetOnly();
}

}  // namespace
