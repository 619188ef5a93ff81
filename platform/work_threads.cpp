#include "platform/work_threads.h"

#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int MachineThreads() {
  // The processors this process may use (a container or taskset may give it
  // fewer than the machine has).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

struct Shared {
  std::mutex lock;
  // Apart, so that a piece taken wakes one worker and a piece done wakes only
  // the calling thread, not every thread each time.
  std::condition_variable room, doneOne;
  int next = 0;     // the next piece to hand out
  int taken = 0;    // pieces the calling thread has taken
  bool stop = false;
  std::vector<int> done;   // by slot: the piece done into it, -1 none
};

void Worker(const InOrderWork& job, Shared& s, int worker) {
  for (;;) {
    int piece;
    {
      std::unique_lock<std::mutex> hold(s.lock);
      s.room.wait(hold, [&] { return s.stop || s.next >= job.pieces || s.next < s.taken + job.window; });
      if (s.stop || s.next >= job.pieces) return;
      piece = s.next++;
    }
    job.work(piece, piece % job.window, worker);
    {
      std::lock_guard<std::mutex> hold(s.lock);
      s.done[static_cast<size_t>(piece % job.window)] = piece;
    }
    s.doneOne.notify_one();
  }
}

// Without threads: each piece done right before it is taken.
bool RunHere(const InOrderWork& job) {
  for (int k = 0; k < job.pieces; ++k) {
    job.work(k, k % job.window, 0);
    if (!job.take(k, k % job.window)) return false;
  }
  return true;
}

}  // namespace

bool RunInOrder(const InOrderWork& job) {
  if (job.pieces <= 0) return true;
  Shared s;
  s.done.assign(static_cast<size_t>(job.window), -1);
  std::vector<std::thread> threads;
  for (int w = 0; w < job.workers; ++w) {
    // A machine that refuses more threads does the job with those it gave.
    try {
      threads.emplace_back(Worker, std::cref(job), std::ref(s), w);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) return RunHere(job);

  bool all = true;
  for (int k = 0; k < job.pieces && all; ++k) {
    const size_t slot = static_cast<size_t>(k % job.window);
    {
      std::unique_lock<std::mutex> hold(s.lock);
      while (s.done[slot] != k) {
        if (s.doneOne.wait_for(hold, std::chrono::milliseconds(job.waitMs)) == std::cv_status::timeout &&
            s.done[slot] != k && job.waiting) {
          hold.unlock();
          bool goOn = job.waiting();
          hold.lock();
          if (!goOn) {
            all = false;
            break;
          }
        }
      }
    }
    if (all && !job.take(k, static_cast<int>(slot))) all = false;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      if (all) s.taken = k + 1;
      else s.stop = true;
    }
    if (all) s.room.notify_one();
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.stop = true;
  }
  s.room.notify_all();
  for (std::thread& t : threads) t.join();
  return all;
}
