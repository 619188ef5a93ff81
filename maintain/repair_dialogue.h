// The choice of the answer file that the repair options 1 to 3 work on (their
// window is the job window of exchange_dialogue.h, at kRepairWindowTop).
#pragma once
#include "ui/text_ops.h"

// Rows 9 to 11: the job's description and note and the request to choose; then
// the file selector on *.ANS and row 13's question. The chosen full path, or
// empty when the job ends (no choice, no "Y", or the file gone: error 3).
Text ChooseAnswerFile(const Text& description, const Text& note);
