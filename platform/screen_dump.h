// The screen as text: rows 1..25 in UTF-8 (a double-byte character once, blank and
// hidden cells as spaces, rows beyond the line mode blank), for TAVRO_SCREEN dumps.
#pragma once
#include <string>

std::string ScreenText(int row);           // one row, 1-based
void AppendScreenDump(const std::string& hostPath);  // rows 1..25 and a line of 80 "="
// The dump file of the run (TAVRO_SCREEN), "" when none.
const std::string& ScreenDumpPath();
void SetScreenDumpPath(const std::string& hostPath);
