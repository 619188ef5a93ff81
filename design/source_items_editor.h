// Menu entry 9) of design change: which item of the existing data each new item
// takes its value from, with the old design's items listed beside.
#pragma once

void EditSourceItems();
