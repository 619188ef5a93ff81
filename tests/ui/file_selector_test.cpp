// The list entries and the paged directory listing of the file selector, and the
// selectors driven by keys over a scratch folder mapped as D:.
#include "ui/file_selector.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/sjis.h"
#include "ui_test_support.h"

namespace {

DosDirEntry Entry(const std::string& name, uint8_t attr, int64_t size, DosDateTime t = {2026, 1, 9, 8, 5, 0}) {
  DosDirEntry e;
  e.name = name;
  e.attr = attr;
  e.size = size;
  e.time = t;
  return e;
}

TEST(FileSelectorEntries, FormatEntryLaysOutNameMarkSizeAndDate) {
  struct Case {
    DosDirEntry entry;
    const char* text;
  } cases[] = {
      {Entry("SAMPLE.DSN", kAttrArchive, 1234), "SAMPLE  .DSN     1234 26-01-09 08:05"},
      {Entry("A.B", kAttrArchive, 0), "A       .B          0 26-01-09 08:05"},
      {Entry("README", kAttrArchive, 7), "README              7 26-01-09 08:05"},
      {Entry("..", kAttrDirectory, 0), "..          \\         26-01-09 08:05"},
      {Entry("SUB", kAttrDirectory, 4096), "SUB         \\         26-01-09 08:05"},
      {Entry("RO.TXT", kAttrReadOnly | kAttrArchive, 99999999), "RO      .TXTp99999999 26-01-09 08:05"},
      {Entry("H.TXT", kAttrHidden | kAttrReadOnly, 1), "H       .TXTh       1 26-01-09 08:05"},
      {Entry("S.SYS", kAttrSystem | kAttrHidden, 1), "S       .SYSs       1 26-01-09 08:05"},
      {Entry("BIG.ISO", kAttrArchive, 4700000000LL), "BIG     .ISO 4589844K 26-01-09 08:05"},
      {Entry("Y2K.TXT", kAttrArchive, 1, {2000, 12, 31, 23, 59, 58}), "Y2K     .TXT        1 00-12-31 23:59"},
  };
  for (const Case& c : cases) {
    Text t = FormatEntry(c.entry, false);
    EXPECT_EQ(t, c.text) << c.entry.name;
    EXPECT_EQ(t.size(), 36u) << c.entry.name;
  }
  for (const char* name : {"SAMPLE.DSN", "A.B", "README", "..", "SUB"}) {
    Text t = FormatEntry(Entry(name, kAttrArchive, 1), false);
    EXPECT_EQ(EntryFileName(t), name);
  }
}

// The messages the selector asked for, as "number mode insert".
std::vector<std::string> gReports;
void Record(MessageNumber number, char mode, const Text& insert) {
  gReports.push_back(std::to_string(number) + " " + mode + " " + insert);
}

class FileSelectorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/selector.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
    InitDrives(dir);
    gReports.clear();
    helpPage = 30;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Put(const std::string& rel, const std::string& bytes = "x") {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + rel).parent_path());
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
  void PutDir(const std::string& rel) { std::filesystem::create_directories(dir + "/" + rel); }
  // The names of a listing, in order.
  std::vector<Text> Names(const MenuItems& entries) {
    std::vector<Text> names;
    for (const Text& e : entries) names.push_back(EntryFileName(e));
    return names;
  }
  std::string dir;
};

TEST_F(FileSelectorTest, OneColumnEntriesShowTheFirstLine) {
  Put("LONG.TXT", std::string(50, 'L') + "\r\nsecond");
  Put("CUT.TXT", "ab\tcd");
  // 38 ASCII bytes and a double-byte character over bytes 39 and 40.
  Put("KANJI.TXT", std::string(38, 'k') + "\x88\x9F" + "zz");
  Put("PROG.EXE", "MZ text that is no line");
  Put("TOOL.COM", "text");
  struct Case {
    const char* name;
    std::string line;
  } cases[] = {
      {"LONG.TXT", std::string(39, 'L')},
      {"CUT.TXT", "ab"},
      {"KANJI.TXT", std::string(38, 'k')},
      {"PROG.EXE", ""},
      {"TOOL.COM", ""},
  };
  MenuItems entries;
  DirListResume resume;
  int count = 0;
  DirList("D:\\", "", kListFilesAndDirectories, true, entries, resume, count);
  ASSERT_EQ(count, 5);
  for (const Case& c : cases) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Text& e) { return EntryFileName(e) == c.name; });
    ASSERT_NE(it, entries.end()) << c.name;
    EXPECT_EQ(it->size(), 76u) << c.name;
    Text expected = c.line;
    expected.resize(39, ' ');
    EXPECT_EQ(it->substr(36, 1), " ");
    EXPECT_EQ(it->substr(37), expected) << c.name;
  }
}

TEST_F(FileSelectorTest, DirectoriesComeFirstThenEachPatternInTurn) {
  PutDir("SUB/INNER");
  Put("SUB/B.ANS");
  Put("SUB/A.DSN");
  Put("SUB/C.DSN");
  Put("SUB/D.TXT");
  Put("A.DSN");
  MenuItems entries;
  DirListResume resume;
  int count = 0;
  DirList("D:\\SUB", "*.DSN;*.ANS", kListFilesAndDirectories, false, entries, resume, count);
  EXPECT_EQ(Names(entries), (std::vector<Text>{"..", "INNER", "A.DSN", "C.DSN", "B.ANS"}));
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(resume.set);
  // The root of a drive has no "..".
  DirList("D:\\", "*.DSN", kListFilesAndDirectories, false, entries, resume, count);
  EXPECT_EQ(Names(entries), (std::vector<Text>{"SUB", "A.DSN"}));
  // Directories only.
  DirList("D:\\SUB\\", "*.*", kListDirectoriesOnly, false, entries, resume, count);
  EXPECT_EQ(Names(entries), (std::vector<Text>{"..", "INNER"}));
  // A directory that is not there is an error of the search.
  DirList("D:\\NONE\\", "*.*", kListFilesAndDirectories, false, entries, resume, count);
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(entries.empty());
}

TEST_F(FileSelectorTest, ListingsStopAt98AndGoOnFromTheResumePoint) {
  PutDir("DIR1");
  for (int i = 1; i <= 250; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DSN", i);
    Put(name);
  }
  MenuItems entries;
  DirListResume resume;
  int count = 0;
  DirList("D:\\", "*.DSN", kListFilesAndDirectories, false, entries, resume, count);
  ASSERT_EQ(count, 98);
  EXPECT_EQ(EntryFileName(entries[0]), "DIR1");
  EXPECT_EQ(EntryFileName(entries[97]), "F097.DSN");
  ASSERT_TRUE(resume.set);
  DirList("D:\\", "*.DSN", kListFilesAndDirectories, false, entries, resume, count);
  ASSERT_EQ(count, 98);
  EXPECT_EQ(EntryFileName(entries[0]), "F098.DSN");
  EXPECT_TRUE(resume.set);
  DirList("D:\\", "*.DSN", kListFilesAndDirectories, false, entries, resume, count);
  EXPECT_EQ(count, 55);
  EXPECT_EQ(EntryFileName(entries[54]), "F250.DSN");
  EXPECT_FALSE(resume.set);
}

TEST_F(FileSelectorTest, SelectFileChoosesAFileAndTabWalksDirectories) {
  PutDir("SUB");
  Put("SUB/INSIDE.DSN");
  Put("TOP.DSN");
  Text result;
  // The list: SUB, TOP.DSN. TAB into SUB: "..", INSIDE.DSN; TAB on ".." back.
  Keys("<TAB><DOWN><ENTER>");
  SelectFile(4, 1, "*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "D:\\SUB\\INSIDE.DSN");
  Keys("<TAB><TAB><DOWN><ENTER>");
  SelectFile(4, 1, "*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "D:\\TOP.DSN");
  // Enter on a directory chooses nothing; ESC leaves empty-handed.
  Keys("<ENTER><ESC>");
  SelectFile(4, 1, "*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "");
  // The pattern's own directory part is listed instead of the data directory.
  Keys("<RIGHT><ENTER>");
  SelectFile(4, 2, "D:\\SUB\\*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "D:\\SUB\\INSIDE.DSN");
  // A bare pattern lists the start folder the caller gives.
  Keys("<RIGHT><ENTER>");
  SelectFile(4, 2, "*.DSN", "D:\\SUB\\", Record, result);
  EXPECT_EQ(result, "D:\\SUB\\INSIDE.DSN");
  // The screen and the save stack are as they were.
  EXPECT_EQ(SaveStackDepth(), 0);
  EXPECT_EQ(helpPage, 30);
}

TEST_F(FileSelectorTest, AMissingDirectoryOpensOnItsParentAndAMissingDriveNotAtAll) {
  Put("TOP.DSN");
  Text result;
  Keys("<ENTER>");
  SelectFile(4, 1, "D:\\GONE\\DEEPER\\*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "D:\\TOP.DSN");
  // A drive that is not ready: the selector does not open, and the caller's own
  // pop-up stays on the save stack.
  ASSERT_TRUE(SaveRect(10, 10, 20, 12));
  result = "old";
  SelectFile(4, 1, "B:\\*.DSN", "D:\\", Record, result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(gReports, std::vector<std::string>{"2 W B"});
  EXPECT_EQ(SaveStackDepth(), 1);
  RestoreRect();
}

TEST_F(FileSelectorTest, DriveMenuRefusesADriveThatIsNotReady) {
  SetDriveMapping('F', dir + "/missing");
  PutDir("e");
  SetDriveMapping('E', dir + "/e");
  char drive = 0;
  bool ok = false;
  // The menu opens on D:; F is mapped onto a folder that is not there.
  Keys("<RIGHT><RIGHT><ENTER><LEFT><ENTER>");
  SelectDrive(drive, 40, 8, Record, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(drive, 'E');
  EXPECT_EQ(gReports, std::vector<std::string>{"2 W F"});
  EXPECT_EQ(helpPage, 30);
  Keys("<ESC>");
  SelectDrive(drive, 40, 8, Record, ok);
  EXPECT_FALSE(ok);
}

TEST_F(FileSelectorTest, DirectoryChooserConfirmsWithShiftReturn) {
  PutDir("DATA/SUB");
  Text chosen = "D:\\DATA\\GONE\\DEEPER";
  // A missing directory opens on its nearest existing parent: "..", SUB.
  Keys("<RIGHT><TAB><S-ENTER>");
  SelectDirectory(chosen, 45, 8, Record);
  EXPECT_EQ(chosen, "D:\\DATA\\SUB\\");
  Keys("<ESC>");
  SelectDirectory(chosen, 45, 8, Record);
  EXPECT_EQ(chosen, "D:\\DATA\\SUB\\");
  EXPECT_EQ(SaveStackDepth(), 0);
}

}  // namespace
