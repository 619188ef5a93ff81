// tavro compare A.DSN B.DSN [--key ITEM] [--out FILE]: the comparison of two
// keyings of one design without the screens. The listing (Shift-JIS, CR LF, as
// D:\COMPARE.TXT holds it) goes to standard output, the CSV to FILE; messages go
// to standard error. Exit status 0 when the sets are equal, 1 when they differ,
// 2 on an error (nothing written then).
#pragma once
#include <string>
#include <vector>

int RunCompareCommand(const std::vector<std::string>& arguments);

// The words of --help.
extern const char8_t kCompareUsage[];
extern const char8_t kCompareUsageJapanese[];
