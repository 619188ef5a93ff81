// Main-menu entry 5: changing the design of the target and converting the data
// already entered to the new item list.
#pragma once
#include <cstdint>

void ChangeDesign();
// Menu entry 7): the item separator of the answer file.
void ChooseSeparator();

// The layout of the design as it was loaded: the records on the disk still
// follow it until the conversion has run.
extern int16_t oldItemCount;
extern uint8_t oldSeparator;
