// What the host may lack. Without the C library's CP932 converter no Japanese
// text could be shown or typed: tavro says so at start and stops, before any
// screen, rather than run with every character shown as 〓.
#include <sys/stat.h>

#include "crash_support.h"

namespace {

using HostLacks = crash::CrashTest;

TEST_F(HostLacks, NoCp932ConverterStopsAtStartWithoutAScreen) {
  std::string gconv;
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib/aarch64-linux-gnu/gconv",
                                "/usr/lib64/gconv", "/usr/lib/gconv"}) {
    struct stat st;
    if (stat((std::string(candidate) + "/CP932.so").c_str(), &st) == 0) gconv = candidate;
  }
  if (gconv.empty() || !MountEmptyOver(gconv)) GTEST_SKIP() << "needs the gconv folder and mount rights";
  TavroRun r = Run("<ESC>y");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.screens.empty());
  UnmountWork();
  // With the converter back the same run starts and ends as usual.
  r = Run("<ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.screens.empty());
}

}  // namespace
