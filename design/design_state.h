// What the design screens share while a design is being edited: the base name of
// the new file set, the map from new items to the items of existing data, the
// fresh design, and the frame every design window opens and closes with.
#pragma once
#include <cstdint>

#include "core/text_chain.h"

constexpr int kMaxItems = 512;

// The base name typed for a new design (no drive, directory or extension).
extern Text designBaseName;
// SourceItemMap[i]: the item of the existing data whose value new item i receives
// (0 = none), items 1..512. Lives only while a design is edited; design change
// carries the old data over with it.
extern uint16_t SourceItemMap[kMaxItems + 1];

// The fresh design: no names, default rule lines (the warning sound on for item 1
// only), SourceItemMap[i] = i, no base name, title, backup name or CSV exchange,
// no items, 25 entry rows. A heap too small for the rule lines gives message 13 and
// changes nothing.
void ResetDesign();

// A design window: the screen under it saved, framed and given its panel; and
// closed again in the reverse order.
void OpenDesignWindow(int x1, int y1, int x2, int y2, const Text& title);
void CloseDesignWindow();

// InputField for a text that may be longer than the field (a title, name or rule
// of a design written elsewhere): left unchanged, the field gives back the whole
// text rather than its cut front.
Text DesignField(int x, int y, const Text& initial, int maxLen, int cursorPos, const Text& exitKeys, Text& keys);
