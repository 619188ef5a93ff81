// RunInOrder: pieces done on worker threads in any order, taken on the calling
// thread in order; never more than the window done and not taken; a stop from
// either side ends the job with every thread joined.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/work_threads.h"

namespace {

TEST(WorkThreads, PiecesAreTakenInOrderWithinTheWindow) {
  for (int workers : {1, 3, 8}) {
    constexpr int kPieces = 200;
    InOrderWork job;
    job.pieces = kPieces;
    job.workers = workers;
    job.window = 2 * workers;
    std::vector<int> slots(static_cast<size_t>(job.window), -1);
    std::atomic<int> inHand{0}, most{0}, taken{0};
    job.work = [&](int piece, int slot, int worker) {
      EXPECT_LT(worker, workers);
      EXPECT_EQ(slot, piece % job.window);
      int now = ++inHand;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      // Later pieces may finish first.
      if (piece % 7 == 0) std::this_thread::yield();
      slots[static_cast<size_t>(slot)] = piece;
    };
    std::vector<int> order;
    job.take = [&](int piece, int slot) {
      EXPECT_EQ(slots[static_cast<size_t>(slot)], piece);
      order.push_back(piece);
      --inHand;
      ++taken;
      return true;
    };
    EXPECT_TRUE(RunInOrder(job));
    ASSERT_EQ(order.size(), static_cast<size_t>(kPieces)) << workers;
    for (int k = 0; k < kPieces; ++k) EXPECT_EQ(order[static_cast<size_t>(k)], k);
    EXPECT_LE(most.load(), job.window) << workers;
  }
}

TEST(WorkThreads, AStopEndsTheJob) {
  // The calling thread says stop at piece 5: nothing after it is taken, and no
  // worker goes further than the window beyond it.
  InOrderWork job;
  job.pieces = 1000;
  job.workers = 4;
  job.window = 8;
  std::atomic<int> done{0};
  job.work = [&](int, int, int) { ++done; };
  int last = -1;
  job.take = [&](int piece, int) {
    last = piece;
    return piece < 5;
  };
  EXPECT_FALSE(RunInOrder(job));
  EXPECT_EQ(last, 5);
  EXPECT_LE(done.load(), 5 + 1 + job.window);

  // The wait says stop while a piece is slow: the job ends without taking it.
  InOrderWork slow;
  slow.pieces = 3;
  slow.workers = 2;
  slow.window = 4;
  slow.waitMs = 1;
  std::atomic<bool> release{false};
  slow.work = [&](int piece, int, int) {
    while (piece == 0 && !release) std::this_thread::yield();
  };
  int takes = 0, waits = 0;
  slow.take = [&](int, int) { return ++takes > 0; };
  slow.waiting = [&] {
    if (++waits < 3) return true;
    release = true;   // lets the slow piece end, so that the worker can be joined
    return false;
  };
  EXPECT_FALSE(RunInOrder(slow));
  EXPECT_EQ(takes, 0);
  EXPECT_GE(waits, 3);
}

TEST(WorkThreads, MachineThreadsIsAtLeastOne) { EXPECT_GE(MachineThreads(), 1); }

}  // namespace
