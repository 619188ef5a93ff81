// The mark of a verification copy: a second keying that took part in a
// comparison holds the same questionnaires as the target, so a merge of it would
// add every record a second time. NAME.VFY beside its NAME.DSN says so; it names
// the target it was compared with. It is a small file of the set that nothing
// copies (a backup, a distribution or a design change leave it where it is).
#pragma once
#include "ui/text_ops.h"

Text VerificationMarkPath(const Text& designPath);
bool IsVerificationCopy(const Text& designPath);
// Written whole (beside and renamed over); 0 or the DOS error code.
int MarkVerificationCopy(const Text& designPath, const Text& targetPath);
