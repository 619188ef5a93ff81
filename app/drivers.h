// The drivers of the main-menu entries.
#pragma once

void RunDriver(int selection);
