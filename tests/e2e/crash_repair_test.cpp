// The repair and conversion options (main-menu O) stopped at every change they
// make to a file (as by a kill -9): the file each one rewrites is the old one or
// the new one, whole, and nothing else of the folder changes.
#include "crash_support.h"

namespace {

using fixture::Entry;

const std::string kMark = "\xBA\xDE\xD0\x24";

class RepairCrash : public crash::CrashTest {};

TEST_F(RepairCrash, EachJobLeavesItsFileOldOrNew) {
  // Record 2 grew and was appended at the end; its old line is garbage.
  const std::string ans = "Sato,30,*****\r\n" + kMark + ",41,*****\r\n" + "Abe,25,*****\r\n" + "Itoh,410,*****\r\n";
  const std::string ptr = Entry(0) + Entry(45) + Entry(30);
  struct Case {
    const char* what;
    std::string keys;
    std::string ans;    // X.ANS before
    std::vector<std::string> files;
  } cases[] = {
      {"pointer rebuild", "O1<ENTER>y<ESC><ESC>y", ans, {"work/X.ANS", "work/X.PTR"}},
      {"end marks taken out", "O2<ENTER>y<ESC><ESC>y", "\x1A" "a,b\x1A,*****\r\nc,d,*****\r\n\x1A",
       {"work/X.ANS", "work/X.PTR"}},
      {"blanks taken out", "O3<ENTER>y<ESC><ESC>y", "a b,\tc,*****\r\n 1 , 2 ,*****\r\n", {"work/X.ANS", "work/X.PTR"}},
      // X.ANS is there: overwriting it is asked first.
      {"CSV to an answer file", "O4IN.CSV<ENTER>X<ENTER>y<ESC><ESC>y", ans, {"work/X.ANS", "work/X.PTR", "work/IN.CSV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto install = [&] {
      // No target: the options work on any answer file.
      WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
      WriteFile("work/X.ANS", c.ans);
      WriteFile("work/X.PTR", ptr);
      WriteFile("work/IN.CSV", "\"Sato, T\",30\r\nIto,\r\nAbe,25");
      for (const char* stale : {"work/X.$$R", "work/X.$$A", "work/X.$$C", "prog/TEMPFILE.$$$"})
        std::remove((dir + "/" + stale).c_str());
    };
    install();
    const std::vector<std::string> oldFiles = Files(c.files);
    ASSERT_EQ(Run(c.keys).exitCode, 0);
    const std::vector<std::string> newFiles = Files(c.files);
    ASSERT_NE(newFiles, oldFiles);

    int sawOld = 0, sawNew = 0;
    int stops = Sweep(c.keys, install, [&](int n) {
      std::vector<std::string> now = Files(c.files);
      if (now == oldFiles) ++sawOld;
      else if (now == newFiles) ++sawNew;
      else ADD_FAILURE() << "stop " << n << ": a file that is neither the old one nor the new one";
    });
    EXPECT_EQ(Files(c.files), newFiles);
    EXPECT_GT(sawOld, 0);
    std::printf("[ sweep    ] option job, %s: %d stops, %d old, %d new\n", c.what, stops, sawOld, sawNew);
  }
}

}  // namespace
