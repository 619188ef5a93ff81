// Main-menu entry 2: printing of the design and its data.
#pragma once

void PrintMenu();
