// Menu entry M) of design change: the new design written and every record of the
// target converted to the new item list, the old files kept as a backup set when
// the user asks for it.
#pragma once
#include "ui/text_ops.h"

// leave: true when the design change ends (after success, or when the user
// declined or the data could not be read); false when the menu stays and the job
// is reported as failed (message 8 with conversionFailureNote as its insert).
void ConvertData(bool& leave);
extern Text conversionFailureNote;
