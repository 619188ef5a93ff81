#include "platform/file_locks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "tests/platform/dos_test_util.h"

namespace {

using FileLocks = DosScratch;

// Another process that takes a lock and holds it until it is killed.
struct Holder {
  pid_t pid = -1;
  // Starts it; false when it could not take the lock.
  bool Start(const std::string& path, DosLockRole role, DosLockMode mode) {
    return Run([&] { return DosLock(path, role, mode, false) == 0; });
  }
  // Starts it with what it takes; false when that failed.
  bool Run(const std::function<bool()>& take) {
    int p[2];
    if (pipe(p) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(p[0]);
      DosForgetParentLocks();
      char ok = take() ? 'y' : 'n';
      if (write(p[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(p[1]);
    char ok = 'n';
    bool got = read(p[0], &ok, 1) == 1;
    close(p[0]);
    return got && ok == 'y';
  }
  // As a kill -9: the kernel gives the lock back.
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Holder() { Kill(); }
};

TEST_F(FileLocks, ALockOfAnotherProcessHoldsUntilItDies) {
  Holder other;
  ASSERT_TRUE(other.Start("D:\\SAMPLE.DSN", kLockInUse, kLockShared));
  // Any file of the stem names the same lock, whatever its case on the host.
  EXPECT_EQ(DosLock("D:\\SAMPLE.$$A", kLockInUse, kLockExclusive, false), kDosLockBusy);
  EXPECT_EQ(DosLock("d:\\sample.ans", kLockInUse, kLockShared, false), 0);
  DosUnlock("d:\\sample.ans", kLockInUse);
  // Another stem, or the other lock of the stem, is free.
  EXPECT_EQ(DosLock("D:\\TEMPFILE.$$$", kLockInUse, kLockExclusive, false), 0);
  DosUnlock("D:\\TEMPFILE.$$$", kLockInUse);
  EXPECT_EQ(DosLock("D:\\SAMPLE.ANS", kLockAppending, kLockExclusive, false), 0);
  DosUnlock("D:\\SAMPLE.ANS", kLockAppending);

  other.Kill();
  EXPECT_EQ(DosLock("D:\\SAMPLE.DSN", kLockInUse, kLockExclusive, false), 0);
  DosUnlock("D:\\SAMPLE.DSN", kLockInUse);
  // The lock file is ours, hidden, and carries nothing.
  EXPECT_TRUE(HostExists(".~tavro.lck"));
  EXPECT_EQ(HostBytes(".~tavro.lck"), "");
}

TEST_F(FileLocks, AnExclusiveLockKeepsEveryoneElseOut) {
  Holder other;
  ASSERT_TRUE(other.Start("D:\\SAMPLE.ANS", kLockAppending, kLockExclusive));
  EXPECT_EQ(DosLock("D:\\SAMPLE.ANS", kLockAppending, kLockShared, false), kDosLockBusy);
  EXPECT_EQ(DosLock("D:\\SAMPLE.ANS", kLockAppending, kLockExclusive, false), kDosLockBusy);
  EXPECT_FALSE(DosLockHeld("D:\\SAMPLE.ANS", kLockAppending));
}

TEST_F(FileLocks, OneProcessCountsItsOwnTakesAndSharesWhatItHeldAlone) {
  ASSERT_EQ(DosLock("D:\\SAMPLE.DSN", kLockInUse, kLockExclusive, false), 0);
  EXPECT_EQ(DosLock("D:\\SAMPLE.DSN", kLockInUse, kLockShared, false), 5);   // another mode
  EXPECT_EQ(DosLockShare("D:\\SAMPLE.DSN", kLockInUse), 0);
  EXPECT_EQ(DosLock("D:\\SAMPLE.PTR", kLockInUse, kLockShared, false), 0);    // a second take
  DosUnlock("D:\\SAMPLE.PTR", kLockInUse);
  EXPECT_TRUE(DosLockHeld("D:\\SAMPLE.DSN", kLockInUse));

  // Shared now: another process gets a shared lock beside ours, no exclusive one.
  Holder shared, exclusive;
  EXPECT_TRUE(shared.Start("D:\\SAMPLE.DSN", kLockInUse, kLockShared));
  EXPECT_FALSE(exclusive.Start("D:\\SAMPLE.DSN", kLockInUse, kLockExclusive));
  DosUnlock("D:\\SAMPLE.DSN", kLockInUse);
  EXPECT_FALSE(DosLockHeld("D:\\SAMPLE.DSN", kLockInUse));
}

TEST_F(FileLocks, APlantedLinkOrAMissingFolderGivesNoLock) {
  ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), Host(".~tavro.lck").c_str()), 0);
  EXPECT_NE(DosLock("D:\\SAMPLE.DSN", kLockInUse, kLockShared, false), 0);
  EXPECT_FALSE(HostExists("elsewhere"));
  EXPECT_EQ(DosLock("D:\\NONE\\SAMPLE.DSN", kLockInUse, kLockShared, false), 3);
}

// A lock of another process is seen without being taken, in the mode that it
// keeps out; a folder without the lock file holds none (and is left without).
TEST_F(FileLocks, ALockHeldElsewhereIsSeenWithoutTakingIt) {
  EXPECT_FALSE(DosLockTakenElsewhere("D:\\SAMPLE.DSN", kLockEntry, kLockExclusive));
  EXPECT_FALSE(HostExists(".~tavro.lck"));
  Holder shared, exclusive;
  ASSERT_TRUE(shared.Start("D:\\SAMPLE.DSN", kLockEntry, kLockShared));
  EXPECT_TRUE(DosLockTakenElsewhere("D:\\SAMPLE.ANS", kLockEntry, kLockExclusive));
  EXPECT_FALSE(DosLockTakenElsewhere("D:\\SAMPLE.ANS", kLockEntry, kLockShared));
  EXPECT_FALSE(DosLockTakenElsewhere("D:\\SAMPLE.ANS", kLockWholeSet, kLockExclusive));
  ASSERT_TRUE(exclusive.Start("D:\\SAMPLE.DSN", kLockWholeSet, kLockExclusive));
  EXPECT_TRUE(DosLockTakenElsewhere("D:\\SAMPLE.DSN", kLockWholeSet, kLockShared));
  EXPECT_FALSE(DosLockHeld("D:\\SAMPLE.DSN", kLockWholeSet));
  shared.Kill();
  EXPECT_FALSE(DosLockTakenElsewhere("D:\\SAMPLE.ANS", kLockEntry, kLockExclusive));
}

// Each process holds a slot of its own: the others count it, it does not count
// itself, and a process that dies gives its slot back.
TEST_F(FileLocks, SlotsCountTheOtherProcessesThatHoldOne) {
  ASSERT_EQ(DosTakeSlot("D:\\SAMPLE.DSN"), 0);
  ASSERT_EQ(DosTakeSlot("D:\\SAMPLE.PTR"), 0);   // the same stem: still one slot
  EXPECT_EQ(DosSlotsTakenElsewhere("D:\\SAMPLE.DSN"), 0);
  Holder first, second, other;
  // Each child sees the parent and the child before it, never itself.
  auto takesAndSees = [](const char* path, int others) {
    return [=] { return DosTakeSlot(path) == 0 && DosSlotsTakenElsewhere("D:\\SAMPLE.DSN") == others; };
  };
  ASSERT_TRUE(first.Run(takesAndSees("D:\\SAMPLE.DSN", 1)));
  ASSERT_TRUE(second.Run(takesAndSees("D:\\SAMPLE.ANS", 2)));
  ASSERT_TRUE(other.Run([] { return DosTakeSlot("D:\\OTHER.DSN") == 0; }));
  EXPECT_EQ(DosSlotsTakenElsewhere("D:\\SAMPLE.DSN"), 2);
  EXPECT_EQ(DosSlotsTakenElsewhere("D:\\OTHER.DSN"), 1);
  first.Kill();
  EXPECT_EQ(DosSlotsTakenElsewhere("D:\\SAMPLE.DSN"), 1);
  DosGiveSlot("D:\\SAMPLE.DSN");
  // Given back, it is counted by nobody: a new process sees the second child only.
  Holder counts;
  EXPECT_TRUE(counts.Run([] { return DosSlotsTakenElsewhere("D:\\SAMPLE.DSN") == 1; }));
  EXPECT_EQ(DosSlotsTakenElsewhere("D:\\SAMPLE.DSN"), 1);
}

}  // namespace
