// The title screen frame with the program title and the one-line banner.
#pragma once

void ShowBanner(bool bigTitle);
