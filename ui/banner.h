// The title screen frame with the program title and the one-line banner. It lives
// in ui because data entry and split input redraw it after changing the line mode.
#pragma once

void ShowBanner(bool bigTitle);
