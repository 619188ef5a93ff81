/*
 * Reads a script back into sets and decides whether it is still the file that was stamped.
 * TakeScriptStamp records the file's state once it is written and closed; ReadCrossScript later
 * stamps it again, compares the two and only then parses. ParseCrossScript steps through the lines
 * with a small state machine and hands each ended set to FinishSet, which fixes its counts.
 */
#include "tabulate/cross_script.h"

#include "core/text_file.h"
#include "platform/byte_digest.h"
#include "tabulate/number_rule.h"

namespace {

// Size and digest come from bytes already read, so ReadCrossScript checks the very bytes it
// parses. taken is set last: after a failure the stamp matches nothing.
bool StampOf(const Text& path, const std::string& bytes, ScriptStamp& stamp) {
  stamp = ScriptStamp{};
  if (DosGetFileTime(path, &stamp.time) != 0) return false;
  stamp.size = static_cast<int64_t>(bytes.size());
  stamp.digest = ByteDigest(bytes);  // the script is a few dozen short lines
  stamp.taken = true;
  return true;
}

bool SameTime(const DosDateTime& a, const DosDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

// Ends the set in hand: the positions completed so far count, a mean item must
// close the set, and K leaves the mean item out.
bool FinishSet(CrossSet& set, int completed, std::vector<CrossSet>& sets) {
  // Methods 3, 1, 5 give count 3 and keyCount 2. A set with no completed position is added too,
  // with count 0, as when "/END" directly follows "/NEXT".
  set.count = completed;
  set.keyCount = completed;
  for (int p = 1; p <= completed; ++p)
    if (set.position[p].method == 5 && (p == 1 || p != completed)) return false;
  if (completed > 0 && set.position[completed].method == 5) set.keyCount = completed - 1;
  sets.push_back(set);
  set = CrossSet{};
  return true;
}

}  // namespace

bool SameStamp(const ScriptStamp& a, const ScriptStamp& b) {
  return a.taken && b.taken && a.size == b.size && SameTime(a.time, b.time) && a.digest == b.digest;
}

bool TakeScriptStamp(const Text& path, ScriptStamp& stamp) {
  std::string bytes;
  stamp = ScriptStamp{};
  if (ReadWholeFile(path, bytes) != 0) return false;
  return StampOf(path, bytes, stamp);
}

bool ParseCrossScript(const std::string& bytes, int itemCount, std::vector<CrossSet>& sets) {
  sets.clear();
  CrossSet set;
  int j = 1;       // the position being read
  int state = 1;   // 1 item number, 2 method, 3 parameter line
  for (const std::string& line : SplitCrLfLines(bytes)) {
    if (line == "/NEXT" || line == "/END") {
      // j moves on only when a position is complete, so j - 1 leaves out one still being read.
      if (!FinishSet(set, j - 1, sets)) return false;
      j = 1;
      state = 1;
      if (line == "/END") return true;
      continue;
    }
    // Tested after the end marks, so a set of exactly 20 positions can still be closed while a
    // further item line cannot write past the array.
    if (j > kCrossPositions) return false;
    CrossPosition& pos = set.position[j];
    if (state == 1) {
      int32_t item = IntValue(line, 0);
      if (item < 1 || item > itemCount) return false;
      pos.item = static_cast<int16_t>(item);
      state = 2;
    } else if (state == 2) {
      int32_t method = IntValue(line, 0);
      if (method < 1 || method > 5) return false;
      pos.method = static_cast<uint8_t>(method);
      if (method <= 3) {
        ++j;
        state = 1;
      } else {
        state = 3;
      }
    } else {
      Text rest = line;
      pos.classBase = 0;
      int slash = FindFrom("/", rest, 1);
      if (slash > 0) {
        // "5/2" gives width 5 and base 2. An unreadable base falls back to 0, whereas an
        // unreadable width rejects the script.
        if (!ReadNumber(rest.substr(static_cast<size_t>(slash)), pos.classBase)) pos.classBase = 0;
        rest = rest.substr(0, static_cast<size_t>(slash - 1));
      }
      if (pos.method == 4) {
        if (!ReadNumber(rest, pos.classWidth) || pos.classWidth == 0) return false;
      } else {
        int32_t null = IntValue(rest, 0);
        if (null != 1 && null != 2) return false;
        pos.nullHandling = static_cast<uint8_t>(null);
      }
      ++j;
      state = 1;
    }
  }
  // A script that stops without "/END": the set in hand ends with the file.
  return FinishSet(set, j - 1, sets);
}

bool ReadCrossScript(const Text& path, const ScriptStamp& stamp, int itemCount, std::vector<CrossSet>& sets) {
  sets.clear();
  std::string bytes;
  if (ReadWholeFile(path, bytes) != 0) return false;
  ScriptStamp now;
  if (!StampOf(path, bytes, now) || !SameStamp(now, stamp)) return false;
  return ParseCrossScript(bytes, itemCount, sets);
}
