// Split input, entry 3: double-entry verification. The target holds the first
// keying; the clerk chooses the second keying (a set of the same design), how
// records are paired, and gets the comparison as D:\COMPARE.TXT and COMPARE.CSV in
// the data directory, shown in a viewer from which the walk that settles the
// differences starts.
#pragma once
#include "ui/text_ops.h"

constexpr int kVerifyHelpPage = 93;

void VerifyDoubleEntry();
// The merge of a set that was a second keying in a comparison: its records are
// in the target already. Asks on rows 13 to 15; true when the user still wants it.
bool ConfirmMergeOfVerificationCopy(const Text& chosen);
