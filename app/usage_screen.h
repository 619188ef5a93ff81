// Main-menu entry E: the usage screen.
#pragma once

void UsageScreen();
