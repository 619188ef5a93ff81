// Work spread over the processors of the machine. A job is cut into pieces that
// threads of their own do in any order, while the calling thread takes the
// results in the order of the pieces: whatever the calling thread builds from
// them comes out as if one thread had done the pieces one after the other.
#pragma once
#include <functional>

// The processors this program may run on (at least 1).
int MachineThreads();

struct InOrderWork {
  int pieces = 0;
  int workers = 1;   // threads besides the calling one (at least 1)
  // Pieces done and not yet taken, at most: piece k is done into slot k % window,
  // and its slot is not handed out again before the calling thread has taken it.
  int window = 2;
  // On a worker thread: do the piece into its slot. worker: 0..workers - 1.
  std::function<void(int piece, int slot, int worker)> work;
  // On the calling thread, the pieces in order; false stops the job.
  std::function<bool(int piece, int slot)> take;
  // On the calling thread every waitMs while the next piece is not done yet; false
  // stops the job. May be empty.
  std::function<bool()> waiting;
  int waitMs = 50;
};

// True when every piece was taken. After a stop the workers finish the pieces in
// hand and do no more; every thread has ended when it returns. Where no thread can
// be started the calling thread does the pieces itself, one at a time.
bool RunInOrder(const InOrderWork& job);
