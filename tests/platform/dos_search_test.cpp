/*
 * Runs DOS-style file searches over a scratch folder mapped as D: and checks which names come
 * back, in what order, and with which attributes, sizes, times and status codes. Search drives
 * DosFindFirst and DosFindNext to the end and collects the results, and Names reduces them to a
 * list that can be compared whole. DosFind fills the folder anew for each test. The wildcard rules
 * are checked apart from any folder, through a table fed to DosMatchPattern.
 */
#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "tests/platform/dos_test_util.h"

namespace {

struct Found {
  std::string name;
  uint8_t attr;
};

// Status 0 means that e holds an entry; any other value ends the loop. firstStatus lets a caller
// see why a list came back empty.
std::vector<Found> Search(const std::string& pattern, uint8_t attributes, int* firstStatus = nullptr) {
  std::vector<Found> out;
  DosSearch s;
  DosDirEntry e;
  int rc = DosFindFirst(pattern, attributes, s, e);
  if (firstStatus) *firstStatus = rc;
  while (rc == 0) {
    out.push_back({e.name, e.attr});
    rc = DosFindNext(s, e);
  }
  // The search is already over here, or never began: asking again must still give 18.
  EXPECT_EQ(DosFindNext(s, e), 18);
  return out;
}

// Keeps the order of the search, so comparing the lists checks the sorting too.
std::vector<std::string> Names(const std::vector<Found>& found) {
  std::vector<std::string> names;
  for (const Found& f : found) names.push_back(f.name);
  return names;
}

using Strings = std::vector<std::string>;

class DosFind : public DosScratch {
 protected:
  void SetUp() override {
    // Must come first: it makes the folder and sets dir_, which Host and PutFile build on.
    DosScratch::SetUp();
    PutFile("b.txt", "bb");
    PutFile("A.DSN", "design");
    PutFile("c.dsn");
    PutFile(".hidden");
    PutFile("readme");
    PutFile("ro.dsn");
    chmod(Host("ro.dsn").c_str(), 0444);
    PutDir("sub");
    PutFile("sub/x.dsn");
    PutDir(".hdir");
    // The pipe and the dangling link belong in no listing; the two links after them are listed as
    // the file or folder they lead to.
    ASSERT_EQ(mkfifo(Host("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(Host("nowhere").c_str(), Host("broken").c_str()), 0);
    ASSERT_EQ(symlink(Host("b.txt").c_str(), Host("tofile").c_str()), 0);
    ASSERT_EQ(symlink(Host("sub").c_str(), Host("todir").c_str()), 0);
  }
};

TEST_F(DosFind, AttributesChooseWhatIsListedInSortedHostOrder) {
  // Sorted by the host's bytes: upper case before lower case.
  EXPECT_EQ(Names(Search("D:\\*.*", 0)), (Strings{"A.DSN", "B.TXT", "C.DSN", "README", "RO.DSN", "TOFILE"}));
  EXPECT_EQ(Names(Search("D:\\*.*", kAttrDirectory)),
            (Strings{"A.DSN", "B.TXT", "C.DSN", "README", "RO.DSN", "SUB", "TODIR", "TOFILE"}));
  // The aliases begin with H but sort by their host names, .hdir and .hidden, whose dot comes
  // before "A". A hidden folder needs both bits: with kAttrHidden alone, HD8DOT~1 drops out.
  EXPECT_EQ(Names(Search("D:\\*.*", kAttrDirectory | kAttrHidden)),
            (Strings{"HD8DOT~1", "HIB3OQ~1", "A.DSN", "B.TXT", "C.DSN", "README", "RO.DSN", "SUB", "TODIR", "TOFILE"}));
  EXPECT_EQ(Names(Search("D:\\*.*", kAttrHidden)),
            (Strings{"HIB3OQ~1", "A.DSN", "B.TXT", "C.DSN", "README", "RO.DSN", "TOFILE"}));
  int rc = 0;
  EXPECT_TRUE(Search("D:\\*.*", kAttrVolume, &rc).empty());
  EXPECT_EQ(rc, 18);

  std::vector<Found> all = Search("D:\\*.*", 0x37);
  for (const Found& f : all) {
    uint8_t want = kAttrArchive;
    if (f.name == "SUB" || f.name == "TODIR") want = kAttrDirectory;
    if (f.name == "HD8DOT~1") want = kAttrDirectory | kAttrHidden;
    if (f.name == "HIB3OQ~1") want = kAttrArchive | kAttrHidden;
    if (f.name == "RO.DSN") want = kAttrArchive | kAttrReadOnly;
    EXPECT_EQ(f.attr, want) << f.name;
  }
}

TEST_F(DosFind, SubdirectoryStartsWithDotEntriesAndTheRootHasNone) {
  EXPECT_EQ(Names(Search("D:\\SUB\\*.*", kAttrDirectory)), (Strings{".", "..", "X.DSN"}));
  EXPECT_EQ(Names(Search("D:\\SUB\\*.*", 0)), (Strings{"X.DSN"}));
  // The dot entries have to match the pattern as well, and "*.DSN" leaves them out.
  EXPECT_EQ(Names(Search("D:\\SUB\\*.DSN", kAttrDirectory)), (Strings{"X.DSN"}));
  EXPECT_EQ(Names(Search("D:\\TODIR\\*.*", kAttrDirectory)), (Strings{".", "..", "X.DSN"}));
  std::vector<Found> root = Search("D:\\*.*", kAttrDirectory);
  for (const Found& f : root) EXPECT_NE(f.name[0], '.');
  // A drive mapped onto a subfolder has no ".." either.
  SetDriveMapping('A', Host("sub"));
  EXPECT_EQ(Names(Search("A:\\*.*", kAttrDirectory)), (Strings{"X.DSN"}));
}

TEST_F(DosFind, EntriesCarrySizeTimeAndHostPath) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct tm tm = {};
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 must come back as 1999 and 12.
  tm.tm_year = 99;
  tm.tm_mon = 11;
  tm.tm_mday = 31;
  tm.tm_hour = 23;
  tm.tm_min = 59;
  tm.tm_sec = 58;
  tm.tm_isdst = -1;
  times[1].tv_sec = mktime(&tm);
  utimensat(AT_FDCWD, Host("A.DSN").c_str(), times, 0);
  DosSearch s;
  DosDirEntry e;
  ASSERT_EQ(DosFindFirst("d:\\a.dsn", 0, s, e), 0);
  EXPECT_EQ(e.name, "A.DSN");
  EXPECT_EQ(e.size, 6);
  EXPECT_EQ(e.hostPath, Host("A.DSN"));
  EXPECT_EQ(e.time.year, 1999);
  EXPECT_EQ(e.time.month, 12);
  EXPECT_EQ(e.time.day, 31);
  EXPECT_EQ(e.time.hour, 23);
  EXPECT_EQ(e.time.minute, 59);
  EXPECT_EQ(e.time.second, 58);
  ASSERT_EQ(DosFindFirst("D:\\SUB", kAttrDirectory, s, e), 0);
  EXPECT_EQ(e.size, 0);
  EXPECT_EQ(e.attr, kAttrDirectory);
}

TEST_F(DosFind, FailuresOfTheSearch) {
  SetDriveMapping('B', Host("gone"));
  struct Case {
    const char* pattern;
    // 18: the folder is there but nothing matches. 3: the folder part is missing or is a file. 15:
    // the letter is not mapped. 152: the letter is mapped, but its host folder does not exist.
    int status;
  } cases[] = {
      {"D:\\*.XYZ", 18}, {"D:\\NODIR\\*.*", 3}, {"D:\\B.TXT\\*.*", 3},
      {"Q:\\*.*", 15},   {"B:\\*.*", 152},
  };
  for (const Case& c : cases) {
    DosSearch s;
    DosDirEntry e;
    EXPECT_EQ(DosFindFirst(c.pattern, kAttrDirectory, s, e), c.status) << c.pattern;
  }
}

struct MatchCase {
  const char* name;
  const char* pattern;
  bool match;
};

const MatchCase kMatchCases[] = {
    {"SAMPLE.DSN", "*.DSN", true},   {"SAMPLE.DSN", "*.ANS", false},
    {"SAMPLE.DSN", "*.*", true},     {"README", "*.*", true},
    {"README", "*", true},           {"SAMPLE.DSN", "*", false},
    {"README", "*.", true},          {"SAMPLE.DSN", "S*.D*", true},
    {"SAMPLE.DSN", "S?MPLE.DSN", true}, {"SAMPLE.DSN", "SAMPLE?.DSN", true},
    {"SAMPLE.DSN", "SAMPL.DSN", false},  {"SAMPLE.DSN", "SAM*X.DSN", true},
    {"A.TXT", "A?.TXT", true},       {"AB.TXT", "A?.TXT", true},
    {"ABC.TXT", "A?.TXT", false},    {"A.TX", "*.TX?", true},
    {"sample.dsn", "*.dsn", true},   {".", "*.*", true},
    {"..", "*.*", true},             {".", "*.DSN", false},
    {"..", "..", true},              {".", "..", false},
    {"調査.DSN", "調*.DSN", true},   {"調査.DSN", "??.DSN", true},
    {"調査.DSN", "?.DSN", false},    {"調査.DSN", "調?.DSN", true},
    {"\x83\x5C.TXT", "\x83\x5C.TXT", true},
};

TEST(DosMatchPatternTest, Table) {
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(DosMatchPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
