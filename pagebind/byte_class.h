// Shift-JIS byte classes. pagebind keeps its own copy of the rule so that it links
// nothing of tavro; the rule must stay the same as the one tavro uses.
#pragma once
#include <string>

// A byte of lead class: 0x81-0x9F or 0xE0-0xFC.
bool IsLeadClass(unsigned char b);

// Class of byte `position` (1-based) of `text`: -1 outside 1..length, 1 for the first
// byte of a double-byte character, 2 for its second byte, 0 for a single-byte
// character. Within a run of lead-class bytes the classes alternate lead, trail, ...
// counted from the first byte after the last single-byte character.
int ByteClass(const std::string& text, int position);
