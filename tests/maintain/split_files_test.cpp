// The files of split input: the names proposed for the disks, the disk's
// EnvironmentFile, and the merge of a disk's records into the target's files.
#include "maintain/split_files.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

#include <signal.h>
#include <sys/resource.h>

#include "../core/data_files_fixture.h"
#include "maintenance_fixture.h"

namespace {

TEST(SplitNamesTest, DefaultNamesEndInTheDiskNumber) {
  struct Case {
    std::string base;
    int k;
    std::string name;
  } cases[] = {
      {"SURVEY92", 1, "SURVE001"},
      {"SURVEY92", 12, "SURVE012"},
      {"AB", 1, "AB000001"},
      {"AB", 12, "AB000012"},
      {"SAMPLE", 300, "SAMPL300"},
      {"ABCDEFGH", 123456, "AB123456"},
      {"調査票A", 1, "調査票01"},      // the 6th byte ends 票: six bytes are kept
      {"調査AB", 1, "調査A001"},
      {"AB調査", 7, "AB調査07"},
      {"調査票A", 123, "調査0123"},    // digits over the second byte of 票 take its first byte too
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultDiskName(c.base, c.k), c.name) << c.base << " " << c.k;
}

TEST(SplitNamesTest, TheDiskEnvironmentHasNoDriveLetters) {
  EXPECT_EQ(DiskEnvironmentText("SURVE001", 5, 1, ','), "\\\r\n\\SURVE001.DSN\r\n5\r\n\\TEMPFILE.$$$\r\n1\r\n,\r\n");
  EXPECT_EQ(DiskEnvironmentText("X", 0, 0, '\r'), "\\\r\n\\X.DSN\r\n0\r\n\\TEMPFILE.$$$\r\n0\r\n\r\r\n");
}

class MergeTest : public DataFilesTest {
 protected:
  // The merge leaves the new pointer table beside the old one; the dialogue puts
  // it in place (with the disk's files retired), as done here on success.
  MergeResult Merge(int64_t room = 1 << 30) {
    MergeResult r = MergeRecords("D:\\DISK.ANS", "D:\\DISK.PTR", "D:\\T.ANS", "D:\\T.PTR", room);
    if (r.fault == kMerged) EXPECT_EQ(DosReplaceFile(r.newPointer, "D:\\T.PTR"), 0);
    else EXPECT_FALSE(FileExists("D:\\T.$$P"));
    return r;
  }
  void Target(const std::string& ans, const std::string& ptr) {
    Put("T.ANS", ans);
    Put("T.PTR", ptr);
  }
  void Disk(const std::string& ans, const std::string& ptr) {
    Put("DISK.ANS", ans);
    Put("DISK.PTR", ptr);
  }
  std::string E(int32_t v) { return fixture::Entry(v); }
};

TEST_F(MergeTest, LinesFollowTheDisksPointerOrder) {
  Target("t1,*****\r\n", E(0));
  // Record 1 of the disk was rewritten: its new copy is the last line.
  Disk("\xBA\xDE\xD0\x24,*****\r\nd2,*****\r\nd1x,*****\r\n", E(22) + E(12));
  MergeResult r = Merge();
  EXPECT_EQ(r.fault, kMerged);
  EXPECT_EQ(r.records, 2);
  EXPECT_EQ(Get("T.ANS"), "t1,*****\r\nd1x,*****\r\nd2,*****\r\n");
  EXPECT_EQ(Get("T.PTR"), E(0) + E(10) + E(21));
}

TEST_F(MergeTest, EveryAppendedLineStartsAndEndsALine) {
  struct Case {
    const char* what;
    std::string target, disk, ans;
    int32_t at;  // where the disk's line lands
  } cases[] = {
      {"target without its last line end", "t1,*****", "d1,*\r\n", "t1,*****\r\nd1,*\r\n", 10},
      {"disk line without CR LF", "t1,*\r\n", "d1,*", "t1,*\r\nd1,*\r\n", 6},
      {"disk line ending in CR", "t1,*\r\n", "d1,*\r", "t1,*\r\nd1,*\r\n", 6},
      {"empty target", "", "d1,*\r\n", "d1,*\r\n", 0},
      {"CR separator", "a\r*\r\n", "b\rc\r*\r\n", "a\r*\r\nb\rc\r*\r\n", 5},
  };
  for (const Case& c : cases) {
    const std::string ptr = c.target.empty() ? "" : E(0);
    Target(c.target, ptr);
    Disk(c.disk, E(0));
    EXPECT_EQ(Merge().fault, kMerged) << c.what;
    EXPECT_EQ(Get("T.ANS"), c.ans) << c.what;
    EXPECT_EQ(Get("T.PTR"), ptr + E(c.at)) << c.what;
  }
}

TEST_F(MergeTest, AMissingTargetSetIsCreated) {
  Disk("d1,*\r\n", E(0));
  EXPECT_EQ(Merge().fault, kMerged);
  EXPECT_EQ(Get("T.ANS"), "d1,*\r\n");
  EXPECT_EQ(Get("T.PTR"), E(0));
}

TEST_F(MergeTest, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::string disk, ptr;
    int64_t room;
    MergeFault fault;
  } cases[] = {
      {"pointer inside a line", "d1,*\r\nd2,*\r\n", E(0) + E(3), 1 << 30, kMergeBadPointer},
      {"pointer past the end", "d1,*\r\n", E(0) + E(700), 1 << 30, kMergeBadPointer},
      {"negative pointer", "d1,*\r\n", E(-6), 1 << 30, kMergeBadPointer},
      // 6 + 6 line bytes and two entries need 20 bytes.
      {"no room", "d1,*\r\nd2,*\r\n", E(0) + E(6), 19, kMergeNoRoom},
  };
  const std::string ans = "t1,*\r\n", ptr = E(0);
  for (const Case& c : cases) {
    Target(ans, ptr);
    Disk(c.disk, c.ptr);
    EXPECT_EQ(Merge(c.room).fault, c.fault) << c.what;
    EXPECT_EQ(Get("T.ANS"), ans) << c.what;
    EXPECT_EQ(Get("T.PTR"), ptr) << c.what;
  }
  Target(ans, ptr);
  Disk("d1,*\r\nd2,*\r\n", E(0) + E(6));
  EXPECT_EQ(Merge(20).fault, kMerged);
}

// A write that fails part way (the file-size limit stands in for a full disk)
// leaves both files of the target as they were.
TEST_F(MergeTest, AFailedWriteCutsBothFilesBack) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct Case {
    const char* what;
    std::string ans, ptr;
    rlim_t limit;
  } cases[] = {
      // NAME.ANS cannot take the lines.
      {"answer file", std::string(100, 'x') + "\r\n", E(0), 110},
      // The lines fit; the pointer file, longer than the answer file, cannot take its entries.
      {"pointer file", "t\r\n", std::string(400, '\0'), 402},
  };
  for (const Case& c : cases) {
    Target(c.ans, c.ptr);
    Disk("d1,*****\r\nd2,*****\r\n", E(0) + E(10));
    struct rlimit cap = old;
    cap.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &cap);
    MergeResult r = Merge();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r.fault, kMergeWriteError) << c.what;
    EXPECT_EQ(Get("T.ANS"), c.ans) << c.what;
    EXPECT_EQ(Get("T.PTR"), c.ptr) << c.what;
  }
  signal(SIGXFSZ, SIG_DFL);
}

// A disk's line for a target with another separator: the pieces between the
// disk's separators joined by the target's, a byte of the target's separator in
// a value turned into the stand-in a design change uses.
TEST(ChangeLineSeparator, JoinsThePiecesWithTheTargetsSeparator) {
  const std::string fullBlank = "\x81\x40";
  const std::string longValue = std::string(200, 'v') + std::string(30, ' ');   // 230 bytes, 30 blanks
  struct Case {
    const char* what;
    std::string line;
    char from, to;
    std::string expected;
  } cases[] = {
      {"semicolon to comma", "a;b,c;*****", ';', ',', "a,b c,*****"},
      {"comma to tab", "a,\tb,,*****", ',', '\t', "a\t b\t\t*****"},
      {"to a blank: the full-width blank stands in", "a b,c,**", ',', ' ', "a" + fullBlank + "b c **"},
      {"CR as the disk's separator", "a\rb\r*", '\r', ',', "a,b,*"},
      {"no separator at all: one piece", "abc", ';', ',', "abc"},
      // 200 bytes and 30 full-width blanks are 260 bytes: cut to 255, no half character.
      {"a value the stand-ins make too long", longValue + ",*", ',', ' ',
       std::string(200, 'v') + [&] { std::string b; for (int i = 0; i < 27; ++i) b += fullBlank; return b; }() + " *"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeLineSeparator(c.line, static_cast<uint8_t>(c.from), static_cast<uint8_t>(c.to)), c.expected)
        << c.what;
}

}  // namespace
