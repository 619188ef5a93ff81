// The help viewer: the page of the current screen, opened by the HELP key.
#pragma once

void ShowHelp(int page);
