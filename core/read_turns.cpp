#include "core/read_turns.h"

#include "core/definition.h"
#include "core/record_io.h"
#include "core/record_store.h"
#include "platform/clock.h"
#include "platform/file_locks.h"

namespace {

constexpr int64_t kTurnMs = 20;

struct Turn {
  Text answer;
  bool active = false;
  bool locked = false;   // a folder that holds no lock file reads without one
  int reads = 0;
  int64_t startMs = 0;
  bool over = false;     // ends at the next read
  bool held = false;     // ends at EndReadTurn only
  bool alone = false;    // no other process writes meanwhile: no lock, no end until EndReadTurn
};
Turn gTurn;
int gTurnRecords = 1;
Text gScanning;   // the set whose scan lock this process holds

}  // namespace

void BeforeRecordRead(const Text& answerPath) {
  if (gTurn.active && gTurn.answer == answerPath && !gTurn.over) return;
  EndReadTurn();
  gTurn.active = true;
  gTurn.answer = answerPath;
  // A job of this process that writes the set holds the lock already (what it
  // reads is its own doing), and one that holds the whole set needs none: the
  // reads go on without turns until the store is closed.
  DosLockMode mode = kLockShared;
  gTurn.alone = DosLockHeld(answerPath, kLockAppending) ||
                (DosLockHeld(answerPath, kLockWholeSet, &mode) && mode == kLockExclusive);
  if (gTurn.alone) return;
  gTurn.startMs = NowMs();
  gTurn.locked = DosLock(answerPath, kLockAppending, kLockShared, true) == 0;
  ForgetReadWindows();
}

void HoldReadTurn(const Text& answerPath) {
  BeforeRecordRead(answerPath);
  gTurn.held = gTurn.active;
}

void AfterRecordRead(bool viewsInUse) {
  if (!gTurn.active || gTurn.held || gTurn.alone) return;
  if (++gTurn.reads < gTurnRecords && NowMs() - gTurn.startMs < kTurnMs) return;
  if (viewsInUse) gTurn.over = true;
  else EndReadTurn();
}

void EndReadTurn() {
  if (gTurn.locked) DosUnlock(gTurn.answer, kLockAppending);
  gTurn = Turn{};
}

int32_t BeginRecordScan(int turnRecords) {
  EndRecordScan();
  // Waits only out the moment of another process's insert or delete.
  if (DosLock(FileSet.answerPath, kLockScanning, kLockShared, true) == 0) gScanning = FileSet.answerPath;
  gTurnRecords = turnRecords < 1 ? 1 : turnRecords;
  CountRecords();
  return recordCount;
}

void EndRecordScan() {
  EndReadTurn();
  gTurnRecords = 1;
  if (!gScanning.empty()) DosUnlock(gScanning, kLockScanning);
  gScanning.clear();
}
