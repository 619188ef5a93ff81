// NAME.PTR held against NAME.ANS before a job rewrites the whole set through it
// (clean-up, design change, CSV import): a job that trusts a damaged pointer file
// bakes the damage in (a pointer into the middle of a line becomes a record of
// shifted items, an empty pointer file an empty answer file, a short last entry a
// lost record), while the pointer rebuild of the option jobs would still have
// recovered every record from the answer file.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

enum PointerDamage {
  kPointersSound = 0,
  kPointerFileCut,       // NAME.PTR is no whole number of 4-byte entries
  kPointerOutside,       // an entry points outside NAME.ANS
  kPointerInsideLine,    // an entry points into the middle of a line
  kPointersMissingLines, // NAME.PTR is empty, NAME.ANS holds record lines
  kPointersUnreadable,   // a file could not be read (dosError)
};

struct PointerCheckResult {
  PointerDamage damage = kPointersSound;
  int dosError = 0;
  int32_t recordId = 0;  // the entry that is wrong
};

// A missing NAME.ANS counts as empty, a missing NAME.PTR as no entries (the
// record store creates both when the set is opened).
PointerCheckResult CheckPointers(const Text& answerPath, const Text& pointerPath);
