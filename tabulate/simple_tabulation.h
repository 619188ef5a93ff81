// Main-menu entry S: simple tabulation.
#pragma once

void SimpleTabulation();
