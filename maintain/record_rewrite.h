// Rewriting many records of a file set as one change: the records are placed as
// WriteRecord places them (in place while they fit their old line, its cushion
// taking up the rest; otherwise appended with a fresh cushion, the old line
// marked as garbage), but into complete new copies of NAME.ANS and NAME.PTR that
// replace the live files together at the end. An interruption at any moment
// leaves the old files or the new ones, and a million records cost buffered
// writes instead of a synced write per record. No screen here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "ui/text_ops.h"

enum : int {
  kRewriteNoSpace = -1,   // the new lines no longer fit on the drive
  kRewriteTooLarge = -2,  // an offset beyond what NAME.PTR can hold
  kRewriteBadId = -3,     // a RecordId that would leave a gap
};

// Writes within the old answer file wait in a few runs of adjacent bytes: the
// records of a range lie in a few interleaved streams along the file (the first
// lines, the lines appended later), and each stream then costs one write per
// run instead of one per record.
struct PendingRun {
  int64_t start = 0;
  std::string bytes;
  uint64_t used = 0;
};

struct RecordRewrite {
  Text answerPath, pointerPath;   // the live files
  Text freshAnswer, freshPointer; // their new copies (NAME.$$A, NAME.$$P)
  // The new NAME.PTR: a copy of the old one, its entries changed where they lie
  // through a window of them in memory (written back when another part of the
  // table is wanted), so that a table of millions of entries takes no more
  // memory than a few.
  DosFile pointerCopy;
  int32_t entries = 0;
  std::string window;             // entries windowFirst.. as the file's bytes
  int32_t windowFirst = 0;        // 0-based
  bool windowChanged = false;
  DosFile inPlace;                // writes within the old length of NAME.ANS
  DosFile appended;               // the lines added at its end
  int64_t oldSize = 0;            // of NAME.ANS
  int64_t end = 0;                // where the next appended line starts
  std::vector<PendingRun> runs;
  uint64_t clock = 0;
  int64_t room = 0;               // bytes the drive can still take
  bool started = false;
};

// Copies NAME.ANS beside itself and reads NAME.PTR. room: the free bytes of the
// drive. 0, kRewriteNoSpace or a DOS error code; nothing is left behind on error.
int BeginRewrite(RecordRewrite& r, const Text& answerPath, const Text& pointerPath, int64_t room);
// Places record id (1..entries + 1) with the item bytes "item1 sep ... itemN sep"
// (sum of item lengths + 1 each = itemBytes.size()). oldLength: the record length
// as ReadRecord gave it (0 for a new record). 0 or an error (kRewrite... or DOS).
int RewriteRecord(RecordRewrite& r, int32_t id, const std::string& itemBytes, int32_t oldLength, int cushionLength);
// Writes the new files out and puts them in the place of the live ones together
// (SwapFileSet). 0 or the DOS error code; before the renames, an error leaves the
// live files as they were and removes the new ones.
int CommitRewrite(RecordRewrite& r);
// Removes the new copies; the live files stay as they were.
void AbandonRewrite(RecordRewrite& r);
