#include "platform/dos_files.h"

#include <cstring>

#include "platform/dos_drives.h"
#include "platform/dos_fault_switch.h"
#include "platform/dos_paths.h"
#include "tests/platform/dos_test_util.h"

namespace {

using DosFiles = DosScratch;

int WriteText(DosFile& f, const std::string& s) { return DosWrite(f, s.data(), s.size()); }

std::string ReadText(DosFile& f, size_t n) {
  std::string s(n, '\0');
  size_t got = 0;
  EXPECT_EQ(DosRead(f, s.data(), n, &got), 0);
  s.resize(got);
  return s;
}

TEST_F(DosFiles, CreateWriteReadBack) {
  DosFile f;
  ASSERT_EQ(DosCreate("d:\\survey.ans", f), 0);
  EXPECT_EQ(f.hostPath, Host("SURVEY.ANS"));  // new names as written, upper case
  ASSERT_EQ(WriteText(f, "ABC,DEF\r\n"), 0);
  EXPECT_EQ(DosFileSize(f), 9);  // bytes still in the buffer count
  EXPECT_EQ(DosTell(f), 9);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(f.fp, nullptr);
  EXPECT_EQ(HostBytes("SURVEY.ANS"), "ABC,DEF\r\n");

  ASSERT_EQ(DosOpen("SURVEY.ANS", kDosRead, f), 0);
  EXPECT_EQ(ReadText(f, 100), "ABC,DEF\r\n");  // short at the end: no error
  EXPECT_EQ(DosGetByte(f), -1);
  EXPECT_EQ(f.lastError, 0);
  EXPECT_EQ(DosClose(f), 0);

  // Opening for writing keeps the contents; creating cuts them.
  ASSERT_EQ(DosOpen("SURVEY.ANS", kDosWrite, f), 0);
  ASSERT_EQ(WriteText(f, "X"), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(HostBytes("SURVEY.ANS"), "XBC,DEF\r\n");
  ASSERT_EQ(DosCreate("SURVEY.ANS", f), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(HostBytes("SURVEY.ANS"), "");
}

TEST_F(DosFiles, ReadsAndWritesMixOnOneFile) {
  PutFile("rec.dat", "0123456789");
  DosFile f;
  ASSERT_EQ(DosOpen("REC.DAT", kDosReadWrite, f), 0);
  EXPECT_EQ(ReadText(f, 3), "012");
  ASSERT_EQ(WriteText(f, "ab"), 0);   // lands at 3, right after what was read
  EXPECT_EQ(DosGetByte(f), '5');      // and reading goes on after it
  ASSERT_EQ(DosSeek(f, 8), 0);
  ASSERT_EQ(WriteText(f, "XYZ"), 0);  // grows the file
  EXPECT_EQ(DosFileSize(f), 11);
  ASSERT_EQ(DosSeek(f, 0), 0);
  EXPECT_EQ(ReadText(f, 20), "012ab567XYZ");
  ASSERT_EQ(WriteText(f, "!"), 0);    // after reading to the end
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(HostBytes("rec.dat"), "012ab567XYZ!");
}

TEST_F(DosFiles, TruncateCutsAtThePosition) {
  DosFile f;
  ASSERT_EQ(DosCreate("CUT.DAT", f), 0);
  ASSERT_EQ(WriteText(f, std::string(100, 'a')), 0);
  ASSERT_EQ(DosSeek(f, 40), 0);
  ASSERT_EQ(DosTruncate(f), 0);
  EXPECT_EQ(DosFileSize(f), 40);
  ASSERT_EQ(DosSeek(f, 38), 0);
  EXPECT_EQ(ReadText(f, 10), "aa");
  // Truncating after a read must not bring back bytes from the read buffer.
  ASSERT_EQ(DosSeek(f, 0), 0);
  EXPECT_EQ(DosGetByte(f), 'a');
  ASSERT_EQ(DosTruncate(f), 0);
  EXPECT_EQ(DosGetByte(f), -1);
  EXPECT_EQ(DosFlush(f), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(HostBytes("CUT.DAT"), "a");
}

TEST_F(DosFiles, ErrorCodes) {
  PutDir("data");
  PutDir("full");
  PutFile("full/x.txt");
  PutFile("a.txt");
  PutFile("ro.txt");
  chmod(Host("ro.txt").c_str(), 0444);
  mkfifo(Host("pipe").c_str(), 0644);
  SetDriveMapping('B', Host("gone"));
  PutDir("other");
  SetDriveMapping('E', Host("other"));
  DosFile f;
  EXPECT_EQ(DosOpen("D:\\NONE.TXT", kDosRead, f), 2);
  EXPECT_EQ(DosOpen("D:\\NODIR\\NONE.TXT", kDosRead, f), 3);
  EXPECT_EQ(DosOpen("D:\\A.TXT\\X", kDosRead, f), 3);
  EXPECT_EQ(DosOpen("Q:\\A.TXT", kDosRead, f), 15);
  EXPECT_EQ(DosOpen("B:\\A.TXT", kDosRead, f), 152);
  EXPECT_EQ(DosOpen("D:\\DATA", kDosRead, f), 5);
  EXPECT_EQ(DosOpen("D:\\PIPE", kDosRead, f), 2);  // does not hang either
  // The read-only attribute holds for root as well.
  EXPECT_EQ(DosOpen("D:\\RO.TXT", kDosWrite, f), 5);
  EXPECT_EQ(DosCreate("D:\\RO.TXT", f), 5);
  EXPECT_EQ(DosDeleteFile("D:\\RO.TXT"), 5);
  ASSERT_EQ(DosOpen("D:\\RO.TXT", kDosRead, f), 0);
  DosClose(f);
  EXPECT_EQ(DosCreate("D:\\NODIR\\NEW.TXT", f), 3);
  EXPECT_EQ(DosCreate("D:\\*.TXT", f), 3);
  EXPECT_EQ(DosCreate("D:\\A:B", f), 3);
  EXPECT_EQ(DosCreate("D:\\DATA", f), 5);
  EXPECT_EQ(DosCreate("D:\\", f), 5);
  EXPECT_EQ(DosDeleteFile("D:\\NONE.TXT"), 2);
  EXPECT_EQ(DosDeleteFile("D:\\NODIR\\NONE.TXT"), 3);
  EXPECT_EQ(DosDeleteFile("D:\\DATA"), 5);
  EXPECT_EQ(DosMakeDir("D:\\DATA"), 5);
  EXPECT_EQ(DosMakeDir("D:\\A.TXT"), 5);
  EXPECT_EQ(DosMakeDir("D:\\NODIR\\SUB"), 3);
  EXPECT_EQ(DosRemoveDir("D:\\FULL"), 5);
  EXPECT_EQ(DosRemoveDir("D:\\NODIR"), 3);
  EXPECT_EQ(DosRemoveDir("D:\\A.TXT"), 3);
  EXPECT_EQ(DosRemoveDir("D:\\"), 5);
  EXPECT_EQ(DosRenameFile("D:\\NONE.TXT", "D:\\B.TXT"), 2);
  EXPECT_EQ(DosRenameFile("D:\\A.TXT", "D:\\RO.TXT"), 5);
  EXPECT_EQ(DosRenameFile("D:\\A.TXT", "D:\\A.TXT"), 5);
  EXPECT_EQ(DosRenameFile("D:\\A.TXT", "E:\\A.TXT"), 17);
  EXPECT_EQ(DosRenameFile("D:\\A.TXT", "D:\\NODIR\\A.TXT"), 3);
  EXPECT_EQ(DosRenameFile("D:\\DATA", "D:\\FULL\\DATA"), 5);  // directories stay where they are
  uint8_t attr;
  EXPECT_EQ(DosGetAttr("D:\\NONE.TXT", &attr), 2);
  EXPECT_EQ(DosGetAttr("D:\\NODIR\\NONE.TXT", &attr), 3);
  EXPECT_EQ(DosSetAttr("D:\\A.TXT", kAttrDirectory), 5);

  ASSERT_EQ(DosOpen("D:\\A.TXT", kDosRead, f), 0);
  EXPECT_EQ(DosSeek(f, -1), 25);
  EXPECT_EQ(f.lastError, 25);
  DosClose(f);
  EXPECT_EQ(DosRead(f, &attr, 1, nullptr), 6);
  EXPECT_EQ(DosClose(f), 0);
}

TEST_F(DosFiles, FullDiskIsAWriteErrorAtTheLatestOnClose) {
  PutDir("small");
  std::string result = Host("full_result");
  bool mounted = InMountNamespace(
      [&] { return mount("tmpfs", Host("small").c_str(), "tmpfs", 0, "size=16k") == 0; },
      [&] {
        SetDriveMapping('S', Host("small"));
        DosFile f;
        int rc = DosCreate("S:\\BIG.DAT", f);
        std::string block(4096, 'z');
        for (int i = 0; i < 64 && rc == 0; ++i) rc = DosWrite(f, block.data(), block.size());
        int closed = DosClose(f);
        std::ofstream(result) << (rc ? rc : closed) << " " << DriveFreeSpace("S:\\") << "\n";
      });
  if (!mounted) GTEST_SKIP() << "no small tmpfs here (needs mount rights)";
  std::ifstream in(result);
  int error = -1;
  int64_t free = -1;
  in >> error >> free;
  EXPECT_EQ(error, 101);
  EXPECT_EQ(free, 0);
}

TEST_F(DosFiles, RenameRefusesExistingNamesWhateverTheirCase) {
  PutFile("survey.bak", "old");
  PutFile("a.txt", "a");
  EXPECT_EQ(DosRenameFile("A.TXT", "SURVEY.BAK"), 5);
  EXPECT_EQ(HostBytes("survey.bak"), "old");
  PutDir("data");
  ASSERT_EQ(DosRenameFile("A.TXT", "D:\\DATA\\B.TXT"), 0);  // files may move
  EXPECT_EQ(HostBytes("data/B.TXT"), "a");
  EXPECT_FALSE(FileExists("A.TXT"));
  ASSERT_EQ(DosRenameFile("D:\\DATA", "D:\\DATA2"), 0);
  EXPECT_TRUE(FileExists("D:\\DATA2\\B.TXT"));
}

TEST_F(DosFiles, ReplaceSwapsAFinishedFileIn) {
  PutFile("survey.ans", "old");
  DosFile f;
  ASSERT_EQ(DosCreate("SURVEY.$$$", f), 0);
  ASSERT_EQ(WriteText(f, "new"), 0);
  ASSERT_EQ(DosClose(f), 0);
  ASSERT_EQ(DosReplaceFile("SURVEY.$$$", "SURVEY.ANS"), 0);
  EXPECT_EQ(HostBytes("survey.ans"), "new");  // the host's own name is kept
  EXPECT_FALSE(HostExists("SURVEY.$$$"));
  EXPECT_FALSE(HostExists("SURVEY.ANS"));
  // To a name that does not exist yet it is a plain rename.
  PutFile("tmp.$$$", "t");
  ASSERT_EQ(DosReplaceFile("TMP.$$$", "NEW.ANS"), 0);
  EXPECT_EQ(HostBytes("NEW.ANS"), "t");
  PutFile("tmp.$$$", "t");
  EXPECT_EQ(DosReplaceFile("NONE.$$$", "NEW.ANS"), 2);
  chmod(Host("NEW.ANS").c_str(), 0444);
  EXPECT_EQ(DosReplaceFile("TMP.$$$", "NEW.ANS"), 5);
  PutDir("other");
  SetDriveMapping('E', Host("other"));
  EXPECT_EQ(DosReplaceFile("TMP.$$$", "E:\\NEW.ANS"), 17);
}

// A file made afresh never goes through what stands at its name: a link at a
// working name is replaced, a user's link elsewhere leads the new file to the
// file it points to, and a file someone else holds keeps its bytes.
TEST_F(DosFiles, CreateMakesAFileOfItsOwn) {
  PutDir("away");
  PutFile("away/victim", "precious");
  ASSERT_EQ(symlink(Host("away/victim").c_str(), Host("TEMPFILE.$$$").c_str()), 0);
  EXPECT_FALSE(FileExists("TEMPFILE.$$$"));  // no file of ours
  DosFile f;
  ASSERT_EQ(DosCreate("TEMPFILE.$$$", f), 0);
  ASSERT_EQ(WriteText(f, "work"), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(HostBytes("away/victim"), "precious");
  struct stat st;
  ASSERT_EQ(lstat(Host("TEMPFILE.$$$").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(HostBytes("TEMPFILE.$$$"), "work");
  // A link planted at a working name cannot be opened as the file either.
  ASSERT_EQ(symlink(Host("away/victim").c_str(), Host("X.$$A").c_str()), 0);
  EXPECT_EQ(DosOpen("X.$$A", kDosReadWrite, f), 2);
  // The user's own link at a live name: the file it leads to is made afresh.
  PutFile("away/answers", "old answers");
  ASSERT_EQ(symlink(Host("away/answers").c_str(), Host("SURVEY.ANS").c_str()), 0);
  ASSERT_EQ(DosCreate("SURVEY.ANS", f), 0);
  ASSERT_EQ(WriteText(f, "new"), 0);
  ASSERT_EQ(DosClose(f), 0);
  ASSERT_EQ(lstat(Host("SURVEY.ANS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(HostBytes("away/answers"), "new");
  // A link to a file still to be made is followed into its folder; a link into
  // a folder that is not there (a disk not mounted) is refused and stays.
  ASSERT_EQ(symlink("away/pointers", Host("SURVEY.PTR").c_str()), 0);
  ASSERT_EQ(DosCreate("SURVEY.PTR", f), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_TRUE(HostExists("away/pointers"));
  ASSERT_EQ(lstat(Host("SURVEY.PTR").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(symlink(Host("unmounted/x.dsn").c_str(), Host("SURVEY.DSN").c_str()), 0);
  EXPECT_EQ(DosCreate("SURVEY.DSN", f), 3);
  ASSERT_EQ(lstat(Host("SURVEY.DSN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // A reader that holds the old file keeps reading the old bytes; its mode is kept.
  PutFile("held.txt", "held bytes");
  chmod(Host("held.txt").c_str(), 0640);
  int reader = open(Host("held.txt").c_str(), O_RDONLY);
  ASSERT_EQ(DosCreate("HELD.TXT", f), 0);
  ASSERT_EQ(DosClose(f), 0);
  char buf[16] = {};
  EXPECT_EQ(read(reader, buf, sizeof buf - 1), 10);
  close(reader);
  EXPECT_EQ(HostBytes("held.txt"), "");
  ASSERT_EQ(stat(Host("held.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing of the creation is left behind under a hidden name.
  size_t hidden = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) hidden += e.path().filename().string()[0] == '.';
  EXPECT_EQ(hidden, 0u);
}

// Only the file that was made takes a live file's place: not a link put in its
// stead, not another file renamed over it.
TEST_F(DosFiles, ReplaceTakesOnlyTheFileThatWasMade) {
  PutFile("survey.ans", "old");
  PutFile("elsewhere", "theirs");
  DosFile f;
  ASSERT_EQ(DosCreate("SURVEY.$$A", f), 0);
  ASSERT_EQ(DosClose(f), 0);
  unlink(Host("SURVEY.$$A").c_str());
  ASSERT_EQ(symlink(Host("elsewhere").c_str(), Host("SURVEY.$$A").c_str()), 0);
  EXPECT_EQ(DosReplaceFile("SURVEY.$$A", "SURVEY.ANS"), 5);
  unlink(Host("SURVEY.$$A").c_str());
  ASSERT_EQ(DosCreate("SURVEY.$$A", f), 0);
  ASSERT_EQ(DosClose(f), 0);
  PutFile("planted", "planted");
  ASSERT_EQ(rename(Host("planted").c_str(), Host("SURVEY.$$A").c_str()), 0);
  EXPECT_EQ(DosReplaceFile("SURVEY.$$A", "SURVEY.ANS"), 5);
  EXPECT_EQ(HostBytes("survey.ans"), "old");
  // A file of an earlier run (no link) may finish what that run began.
  PutFile("SURVEY.$$P", "from before");
  EXPECT_EQ(DosReplaceFile("SURVEY.$$P", "SURVEY.PTR"), 0);
  EXPECT_EQ(HostBytes("SURVEY.PTR"), "from before");
}

// The fault switch as the tests use it, and the replacement's own checks: a
// sync, a rename or a folder sync that fails is a write error and the old file
// stays (after a failed folder sync the new file is back under its own name).
TEST_F(DosFiles, FaultsStopAReplacementAndTheOldFileStays) {
  struct Case {
    const char* rules;
    int replace;          // DosReplaceFile's result
    bool newFileStays;
  } cases[] = {
      {"fsync:1:EIO", 101, true},          // the new file's sync
      {"fsync:2:EIO", 101, true},          // the folder's, after the rename
      {"rename:1:EROFS", 150, true},
      {"A:rename:1+:EROFS", 0, false},     // another drive's rule
      {"fsync:3:EIO", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    PutFile("survey.ans", "old");
    DosFile f;
    SetFaultSwitch("");
    ASSERT_EQ(DosCreate("SURVEY.$$A", f), 0);
    ASSERT_EQ(WriteText(f, "new"), 0);
    ASSERT_EQ(DosClose(f), 0);
    SetFaultSwitch(c.rules);
    EXPECT_EQ(DosReplaceFile("SURVEY.$$A", "SURVEY.ANS"), c.replace);
    EXPECT_EQ(HostBytes("survey.ans"), c.replace ? "old" : "new");
    EXPECT_EQ(HostExists("SURVEY.$$A"), c.newFileStays);
    if (c.newFileStays) {
      EXPECT_EQ(HostBytes("SURVEY.$$A"), "new");
    }
    unlink(Host("SURVEY.$$A").c_str());
  }
  SetFaultSwitch("");
}

TEST_F(DosFiles, TheFaultSwitchFailsTheChosenOperations) {
  PutFile("page.dat", std::string(100, 'p'));
  DosFile f;
  SetFaultSwitch("D:write:2+:ENOSPC;open:3:EACCES");
  ASSERT_EQ(DosOpen("PAGE.DAT", kDosReadWrite, f), 0);     // open 1
  EXPECT_EQ(WriteText(f, "in place"), 0);                  // no longer: not counted
  ASSERT_EQ(DosSeek(f, 100), 0);
  EXPECT_EQ(WriteText(f, "a"), 0);                         // write 1
  EXPECT_EQ(WriteText(f, "b"), 101);                       // 2: the disk is full
  EXPECT_EQ(WriteText(f, "c"), 101);                       // and stays full
  ASSERT_EQ(DosSeek(f, 0), 0);
  EXPECT_EQ(WriteText(f, "over"), 0);                      // what is there can be written over
  DosClose(f);
  DosFile g;
  ASSERT_EQ(DosCreate("NEW.DAT", g), 0);                   // open 2
  DosClose(g);
  EXPECT_EQ(DosCreate("NEXT.DAT", g), 5);                  // open 3
  ASSERT_EQ(DosCreate("LAST.DAT", g), 0);                  // open 4
  DosClose(g);
  // A read-only rule in force from the first operation: the drive says so.
  SetFaultSwitch("D:any:1+:EROFS");
  EXPECT_EQ(DriveStatus("D:\\X.DAT"), 224);
  EXPECT_EQ(DosCreate("X.DAT", g), 150);
  SetFaultSwitch("any:2+:EROFS");
  EXPECT_EQ(DriveStatus("D:\\X.DAT"), 0);
  ASSERT_EQ(DosCreate("X.DAT", g), 0);
  DosClose(g);
  EXPECT_EQ(DosRenameFile("X.DAT", "Y.DAT"), 150);
  EXPECT_EQ(DriveStatus("D:\\X.DAT"), 224);
  SetFaultSwitch("");
}

TEST_F(DosFiles, MakeAndRemoveDirectories) {
  ASSERT_EQ(DosMakeDir("D:\\data"), 0);
  EXPECT_TRUE(DirExists("D:\\DATA\\"));
  EXPECT_TRUE(HostExists("DATA"));
  ASSERT_EQ(DosMakeDir("D:\\DATA\\SUB"), 0);
  EXPECT_EQ(DosRemoveDir("D:\\DATA"), 5);
  ASSERT_EQ(DosRemoveDir("D:\\DATA\\SUB"), 0);
  ASSERT_EQ(DosRemoveDir("D:\\DATA"), 0);
  EXPECT_FALSE(DirExists("D:\\DATA"));
}

TEST_F(DosFiles, AttributesAsDosHasThem) {
  PutFile("a.txt");
  PutFile(".hidden");
  PutDir("data");
  PutDir("locked");
  chmod(Host("locked").c_str(), 0555);
  struct Case {
    const char* path;
    uint8_t attr;
  } cases[] = {
      {"D:\\A.TXT", kAttrArchive},
      {"D:\\HIB3OQ~1", kAttrArchive | kAttrHidden},
      {"D:\\DATA", kAttrDirectory},
      {"D:\\LOCKED", kAttrDirectory},  // never read-only
      {"D:\\", kAttrDirectory},
  };
  for (const Case& c : cases) {
    uint8_t attr = 0;
    ASSERT_EQ(DosGetAttr(c.path, &attr), 0) << c.path;
    EXPECT_EQ(attr, c.attr) << c.path;
  }
  chmod(Host("a.txt").c_str(), 0664);
  ASSERT_EQ(DosSetAttr("D:\\A.TXT", kAttrReadOnly | kAttrArchive), 0);
  struct stat st;
  stat(Host("a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0464u);
  uint8_t attr = 0;
  ASSERT_EQ(DosGetAttr("D:\\A.TXT", &attr), 0);
  EXPECT_EQ(attr, kAttrReadOnly | kAttrArchive);
  ASSERT_EQ(DosSetAttr("D:\\A.TXT", kAttrArchive), 0);
  stat(Host("a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(DosFiles, FileTimeSurvivesTheCloseOfAFileBeingWritten) {
  const DosDateTime when{1994, 3, 15, 10, 30, 44};
  DosFile f;
  ASSERT_EQ(DosCreate("COPY.DAT", f), 0);
  ASSERT_EQ(WriteText(f, "still in the buffer"), 0);
  // As a copy does it: the time of the source is given before the copy is closed.
  ASSERT_EQ(DosSetFileTime("COPY.DAT", when), 0);
  ASSERT_EQ(DosClose(f), 0);
  DosDateTime t;
  ASSERT_EQ(DosGetFileTime("COPY.DAT", &t), 0);
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 44);
  // Later opens are no longer affected by the time given then.
  ASSERT_EQ(DosOpen("COPY.DAT", kDosWrite, f), 0);
  ASSERT_EQ(WriteText(f, "x"), 0);
  ASSERT_EQ(DosClose(f), 0);
  ASSERT_EQ(DosGetFileTime("COPY.DAT", &t), 0);
  EXPECT_NE(t.year, 1994);
  EXPECT_EQ(DosGetFileTime("NONE.DAT", &t), 2);
}

// Byte by byte through the DOS layer costs about what stdio costs.
TEST_F(DosFiles, ByteReadingIsAsFastAsStdio) {
  const size_t size = 16 << 20;
  {
    std::string block(1 << 20, 'q');
    DosFile f;
    ASSERT_EQ(DosCreate("BIG.DAT", f), 0);
    for (size_t i = 0; i < size / block.size(); ++i) ASSERT_EQ(DosWrite(f, block.data(), block.size()), 0);
    ASSERT_EQ(DosClose(f), 0);
  }
  // (<chrono> does not compile with the Shift-JIS execution charset: its "µs".)
  auto now = [] {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
  };
  double t0 = now();
  std::FILE* fp = std::fopen(Host("BIG.DAT").c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  size_t plain = 0;
  while (std::getc(fp) != EOF) ++plain;
  std::fclose(fp);
  double t1 = now();
  DosFile f;
  ASSERT_EQ(DosOpen("BIG.DAT", kDosRead, f), 0);
  size_t ours = 0;
  while (DosGetByte(f) >= 0) ++ours;
  DosClose(f);
  double t2 = now();
  EXPECT_EQ(plain, size);
  EXPECT_EQ(ours, size);
  EXPECT_LT(t2 - t1, 4 * (t1 - t0) + 0.1);
}

}  // namespace
