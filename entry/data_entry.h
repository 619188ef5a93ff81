// Main-menu entry 1: the entry screen of the target design.
#pragma once

void DataEntry();
