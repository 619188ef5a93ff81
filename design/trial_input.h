// Trying the design out: answers typed into the record buffer with every item
// rule at work, as data entry will apply them; nothing is written.
#pragma once

void TrialInput();
