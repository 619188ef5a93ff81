// Main-menu entry C: cross tabulation.
#pragma once

void CrossTabulation();
