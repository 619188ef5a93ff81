#include "design/data_conversion.h"

#include <cstdint>
#include <vector>

#include "core/definition.h"
#include "core/file_ops.h"
#include "core/file_set_swap.h"
#include "core/separator_rule.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/text_ops.h"

namespace {

// The files of the set by role: design, pointer, answer and the value labels. Every
// name the change uses is the design's base name with an extension of its own
// role, so no two roles can meet in one name whatever extension the design has.
constexpr int kSetFiles = 4;
constexpr int kLabelsRole = 3;
const char* const kFreshExtension[kSetFiles] = {".$$D", ".$$P", ".$$A", ".$$B"};
const char* const kAsideExtension[kSetFiles] = {".$$F", ".$$S", ".$$Q", ".$$M"};
const char* const kKeptExtension[kSetFiles] = {".BKF", ".BKS", ".BKQ", ".BKL"};

bool Exists(const Text& path) { return FileExists(path); }

// Removes a file that need not be there; false when it is there and stays.
bool Remove(const Text& path) {
  if (!Exists(path)) return true;
  return DosDeleteFile(path) == 0;
}

}  // namespace

std::string ConvertedRecordLine(const ChainArray& oldRecord, int oldCount, const uint16_t* source, int newCount,
                                char separator, int cushion, bool& separatorReplaced) {
  separatorReplaced = false;
  std::string line;
  for (int j = 1; j <= newCount; ++j) {
    const int from = source[j];
    if (from >= 1 && from <= oldCount + 1 && from <= kChainSlots) {
      bool replaced;
      AppendItem(line, ReplaceSeparators(GetChainText(oldRecord[from]), static_cast<uint8_t>(separator), replaced),
                 static_cast<uint8_t>(separator));
      separatorReplaced = separatorReplaced || replaced;
    } else {
      line += separator;
    }
  }
  line.append(static_cast<size_t>(cushion < 0 ? 0 : cushion > 255 ? 255 : cushion), '*');
  line += "\r\n";
  return line;
}

bool SourcesRepeat(const uint16_t* source, int newCount) {
  for (int i = 1; i <= newCount; ++i)
    for (int j = i + 1; j <= newCount; ++j)
      if (source[i] > 0 && source[i] == source[j]) return true;
  return false;
}

InstallOutcome InstallConvertedSet(const ConvertedFileSet& set, int& dosError) {
  dosError = 0;
  // The labels take part only when the change has a say over them; and a role
  // whose new file is "" has none: its old file is set aside and not replaced.
  const int roles = set.labels.empty() ? kSetFiles - 1 : kSetFiles;
  const Text live[kSetFiles] = {FullPath(set.design), FullPath(set.pointer), FullPath(set.answer),
                                set.labels.empty() ? Text() : FullPath(set.labels)};
  const Text work[kSetFiles] = {FullPath(set.newDesign), FullPath(set.newPointer), FullPath(set.newAnswer),
                                set.newLabels.empty() ? Text() : FullPath(set.newLabels)};
  Text fresh[kSetFiles], aside[kSetFiles], kept[kSetFiles];
  bool had[kSetFiles] = {};
  for (int i = 0; i < roles; ++i) {
    fresh[i] = ReplaceExtension(live[0], kFreshExtension[i]);
    aside[i] = ReplaceExtension(live[0], kAsideExtension[i]);
    kept[i] = ReplaceExtension(live[0], kKeptExtension[i]);
  }
  const Text journal = SwapJournalPath(live[0]);

  // A working file that is one of these names would be overwritten by the copy
  // that is to replace it.
  for (int w = 0; w < roles; ++w)
    for (int i = 0; i < roles && !work[w].empty(); ++i)
      if (work[w] == live[i] || work[w] == fresh[i] || work[w] == aside[i] || work[w] == kept[i] || work[w] == journal) {
        dosError = 5;
        return kNothingReplaced;
      }
  // The old files are renamed, not rewritten: a file marked read-only stays as it
  // is, as it would for every other job that writes it.
  for (int i = 0; i < roles; ++i) {
    uint8_t attr = 0;
    if (Exists(live[i]) && DosGetAttr(live[i], &attr) == 0 && (attr & kAttrReadOnly)) {
      dosError = 5;
      return kNothingReplaced;
    }
  }
  // A journal still standing belongs to an earlier change of this set.
  if (Exists(journal) && (dosError = FinishInterruptedSwap(live[0])) != 0) return kNothingReplaced;

  auto dropCopies = [&] {
    for (int i = 0; i < roles; ++i) Remove(fresh[i]);
  };
  // Leftovers of an interrupted run would be taken for this run's files.
  for (int i = 0; i < roles; ++i)
    if (!Remove(fresh[i]) || !Remove(aside[i])) {
      dosError = 5;
      return kNothingReplaced;
    }
  for (int i = 0; i < roles; ++i) {
    had[i] = Exists(live[i]);
    if (work[i].empty()) continue;
    bool ok = false;
    CopyFile(work[i], fresh[i], ok);
    if (!ok) {
      dosError = 101;
      dropCopies();
      return kNothingReplaced;
    }
  }
  // A kept set of the old files holds no labels when the old set had none.
  if (set.keepOld && roles == kSetFiles && !had[kLabelsRole] && !Remove(kept[kLabelsRole])) {
    dosError = 5;
    dropCopies();
    return kNothingReplaced;
  }

  // From here a crash leaves a journal; this first one puts the set-aside files
  // back, so the old set is whole again when it is next opened.
  std::vector<SwapStep> back;
  for (int i = 0; i < roles; ++i) back.push_back({aside[i], live[i]});
  if ((dosError = WriteSwapJournal(live[0], back, true)) != 0) {
    dropCopies();
    return kNothingReplaced;
  }
  // Puts back what was set aside (or kept under a backup name) by the journal's
  // own means, so a crash during the repair is repaired at the next opening. New
  // labels where the old set had none go too (no journal step can remove a file).
  auto restore = [&](const std::vector<SwapStep>& steps, int err) {
    dosError = err;
    if (WriteSwapJournal(live[0], steps, true) != 0 || FinishInterruptedSwap(live[0]) != 0) return kLeftToNextOpening;
    if (roles == kSetFiles && !had[kLabelsRole]) Remove(live[kLabelsRole]);
    dropCopies();
    return kOldSetRestored;
  };

  for (int i = 0; i < roles; ++i) {
    if (!had[i]) continue;
    // A live file that is the user's link to a file kept elsewhere stays a link:
    // its bytes are set aside as a copy, and the new file replaces the file it
    // leads to.
    if (IsLinkedFile(live[i])) {
      bool copied = false;
      CopyFile(live[i], aside[i], copied);
      if (!copied) return restore(back, 101);
    } else if (int err = DosRenameFile(live[i], aside[i])) {
      return restore(back, err);
    }
  }

  // The new files in place, then (when kept) the old ones under the backup names;
  // keptAt[i] is the step that gives the old file of role i its backup name.
  std::vector<SwapStep> forward;
  size_t keptAt[kSetFiles];
  for (int i = 0; i < roles; ++i)
    if (!work[i].empty()) forward.push_back({fresh[i], live[i]});
  for (int i = 0; i < roles; ++i) {
    keptAt[i] = SIZE_MAX;
    if (set.keepOld && (had[i] || i < kLabelsRole)) {
      keptAt[i] = forward.size();
      forward.push_back({aside[i], kept[i]});
    }
  }
  if (int err = WriteSwapJournal(live[0], forward)) return restore(back, err);
  // The new files are complete and the journal names them all: from here on the
  // change goes forward, on a crash as well.
  for (size_t k = 0; k < forward.size(); ++k) {
    if (int err = DosReplaceFile(forward[k].fresh, forward[k].target)) {
      std::vector<SwapStep> undo;
      for (int i = 0; i < roles; ++i) undo.push_back({keptAt[i] < k ? kept[i] : aside[i], live[i]});
      return restore(undo, err);
    }
  }
  // The set-aside files (when the old set is not kept) and the working files go
  // while the journal still stands: a set without a journal never has files of a
  // change that was done left over, and the next opening takes files it finds
  // for those of a change that never got its set in place.
  if (!set.keepOld)
    for (int i = 0; i < roles; ++i) Remove(aside[i]);
  for (int i = 0; i < roles; ++i)
    if (!work[i].empty()) Remove(work[i]);
  // Finishing a journal whose files are all in place changes nothing, so one
  // that cannot be removed does no harm.
  DosDeleteFile(journal);
  return kInstalled;
}
