// The file operations of the maintenance jobs over a scratch folder mapped as D:.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../ui/ui_test_support.h"
#include "core/file_ops.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"

namespace {

// The scratch folder lives for one test: SetUp makes it and maps it through InitDrives, so that
// "D:\\A.TXT" in a call and Put("A.TXT") mean the same file. Put, Get and Has use host paths,
// which lets them check the DOS-path functions independently.
class FileOpsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/fileops.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    unsetenv("TAVRO_FREE");
    InitDrives(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Write permission goes back on first, since remove_all cannot empty a directory that lacks
    // it. Errors go to ec, so a failed cleanup does not fail the test.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir, ec);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
  }
  // A file that cannot be opened also reads as an empty string; Has tells the two apart.
  std::string Get(const std::string& rel) {
    std::ifstream in(dir + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& rel) { return std::filesystem::exists(dir + "/" + rel); }
  std::string dir;
};

// A dot counts as the start of an extension only behind the last path separator: cutting
// "D:\\A.B\\SAMPLE" at its last dot would give "D:\\A.PTR".
TEST_F(FileOpsTest, ReplaceExtensionKeepsDirectoryAndBaseName) {
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  } cases[] = {
      {"D:\\DATA\\SAMPLE.DSN", ".ANS", "D:\\DATA\\SAMPLE.ANS"},
      {"D:\\DATA\\SAMPLE", ".PTR", "D:\\DATA\\SAMPLE.PTR"},
      {"D:\\A.B\\SAMPLE.DSN", ".PTR", "D:\\A.B\\SAMPLE.PTR"},  // a dot in a directory name
      {"D:\\A.B\\SAMPLE", ".PTR", "D:\\A.B\\SAMPLE.PTR"},
      {"A:Q.DSN", ".BKF", "A:Q.BKF"},
      {"D:\\\x95\x5C\\Q.DSN", ".ANS", "D:\\\x95\x5C\\Q.ANS"},  // 表: its trail byte is "\"
      {"D:\\\x95\x5C.DSN", ".ANS", "D:\\\x95\x5C.ANS"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceExtension(c.path, c.ext), c.result) << c.path;
  EXPECT_EQ(DirectoryPart("D:\\DATA\\Q.DSN"), "D:\\DATA\\");
  // A bytewise search for the last backslash would stop at the trail byte and return the whole
  // string.
  EXPECT_EQ(DirectoryPart("D:\\\x95\x5C"), "D:\\");
}

TEST_F(FileOpsTest, SizesDeleteAndRenameReportDosCodes) {
  Put("A.TXT", std::string(1234, 'x'));
  EXPECT_EQ(FileSizeOf("D:\\A.TXT"), 1234);
  EXPECT_EQ(FileSizeOf("D:\\NONE.TXT"), -1);
  EXPECT_GT(ClusterSize("D:\\"), 0);
  EXPECT_EQ(ClusterSize("B:\\"), -1);
  bool ok = false;
  EXPECT_EQ(RenameFile("a.txt", "D:\\B.TXT", ok), 0);
  EXPECT_TRUE(ok);
  Put("C.TXT", "c");
  EXPECT_EQ(RenameFile("D:\\B.TXT", "D:\\C.TXT", ok), 5);  // the target exists, as on DOS
  EXPECT_FALSE(ok);
  // Code 0 here also shows that the refused rename left B.TXT in place; the second delete then
  // gets 2, file not found.
  EXPECT_EQ(DeleteFile("D:\\B.TXT", ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(DeleteFile("D:\\B.TXT", ok), 2);
  EXPECT_FALSE(ok);
}

TEST_F(FileOpsTest, CopyMovesBlocksOf16384Then128ThenSingleBytesAndKeepsTimeAndAttributes) {
  std::string bytes;
  // The pattern repeats every 251 bytes, which divides none of the block sizes, so a block that is
  // repeated, dropped or shifted shows up in the comparison.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7 % 251);
  Put("SRC.ANS", bytes);
  DosDateTime stamp{1996, 3, 14, 15, 9, 26};
  ASSERT_EQ(DosSetFileTime("D:\\SRC.ANS", stamp), 0);
  ASSERT_EQ(DosSetAttr("D:\\SRC.ANS", kAttrReadOnly | kAttrArchive), 0);
  bool ok = false;
  CopyFile("D:\\SRC.ANS", "D:\\DST.ANS", ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Get("DST.ANS"), bytes);
  EXPECT_EQ(lastCopyTally.blocks16384, 1);
  EXPECT_EQ(lastCopyTally.blocks4096, 0);
  // 20000 - 16384 leaves 3616, too little for a 4096 block; 28 * 128 = 3584 of it go as small
  // blocks and the last 32 as single bytes.
  EXPECT_EQ(lastCopyTally.blocks128, 28);
  EXPECT_EQ(lastCopyTally.singleBytes, 32);
  DosDateTime t;
  ASSERT_EQ(DosGetFileTime("D:\\DST.ANS", &t), 0);
  EXPECT_EQ(t.year, 1996);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 14);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 9);
  EXPECT_EQ(t.second, 26);
  uint8_t a = 0, s = 0;
  ASSERT_EQ(DosGetAttr("D:\\DST.ANS", &a), 0);
  ASSERT_EQ(DosGetAttr("D:\\SRC.ANS", &s), 0);
  EXPECT_EQ(a & kAttrReadOnly, kAttrReadOnly);
  EXPECT_EQ(s & kAttrReadOnly, kAttrReadOnly);  // the source gets its attributes back

  // 4096-byte blocks come in between, and an empty file copies as nothing.
  Put("MID.ANS", std::string(16384 + 4096 * 3 + 5, 'm'));
  CopyFile("D:\\MID.ANS", "D:\\MID2.ANS", ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(lastCopyTally.blocks4096, 3);
  // The tally starts afresh with each copy: carried over from the first one, this would be 37.
  EXPECT_EQ(lastCopyTally.singleBytes, 5);
  Put("EMPTY.ANS", "");
  CopyFile("D:\\EMPTY.ANS", "D:\\EMPTY2.ANS", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Get("EMPTY2.ANS"), "");
  for (const char* left : {"DST.$$C", "MID2.$$C", "EMPTY2.$$C"}) EXPECT_FALSE(Has(left)) << left;
}

TEST_F(FileOpsTest, RefusedOrFailedCopiesLeaveTheOldDestinationWhole) {
  Put("SRC.ANS", "new contents");
  Put("DST.ANS", "old contents");
  bool ok = true;
  struct Case {
    const char* from;
    const char* to;
  } refused[] = {
      {"D:\\SRC.ANS", "d:\\src.ans"},   // the same file
      {"D:\\NONE.ANS", "D:\\DST.ANS"},  // no source
      {"B:\\SRC.ANS", "D:\\DST.ANS"},   // source drive not ready
      {"D:\\SRC.ANS", "B:\\DST.ANS"},   // destination drive not ready
  };
  for (const Case& c : refused) {
    // Set to true before each call, so a refusal that forgets to clear ok is caught.
    ok = true;
    CopyFile(c.from, c.to, ok);
    EXPECT_FALSE(ok) << c.from << " " << c.to;
  }
  // Matters most for the copy onto itself, where opening the destination for writing would have
  // emptied the source.
  EXPECT_EQ(Get("SRC.ANS"), "new contents");
  // A destination that cannot be replaced (read-only) keeps its bytes, and no
  // half copy is left beside it.
  chmod((dir + "/DST.ANS").c_str(), 0444);
  // On POSIX a rename over a read-only file needs write permission on the directory only, so a
  // plain rename would go through; the refusal has to come from the destination's own mode.
  CopyFile("D:\\SRC.ANS", "D:\\DST.ANS", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Get("DST.ANS"), "old contents");
  EXPECT_FALSE(Has("DST.$$C"));
  // A destination that is a directory.
  std::filesystem::create_directories(dir + "/SUB.ANS");
  CopyFile("D:\\SRC.ANS", "D:\\SUB.ANS", ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(Has("SUB.$$C"));
}

TEST_F(FileOpsTest, CopyOverAWorkingNameStillKeepsTheSource) {
  // The copy's own working name must never be the source it reads.
  Put("DST.$$C", "source bytes");
  bool ok = false;
  // DST.$$C is the name a copy to DST.ANS would normally work under. Writing there would destroy
  // the source before it is read, so another name has to serve.
  CopyFile("D:\\DST.$$C", "D:\\DST.ANS", ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Get("DST.ANS"), "source bytes");
  EXPECT_EQ(Get("DST.$$C"), "source bytes");
}

TEST_F(FileOpsTest, EnsureDirectoryCreatesEveryMissingLevelWhenTheUserSaysYes) {
  Keys("y");
  // One "y" answers for both missing levels, DATA and SUB.
  EXPECT_TRUE(EnsureDirectory("D:\\DATA\\SUB\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/DATA/SUB"));
  Keys("n");
  EXPECT_FALSE(EnsureDirectory("D:\\OTHER\\"));
  EXPECT_FALSE(Has("OTHER"));
  // A file in the way: the directory cannot be made.
  Put("FILE", "x");
  Keys("Y");
  // The result tells whether the directory exists in the end, not what the user answered.
  EXPECT_FALSE(EnsureDirectory("D:\\FILE\\SUB\\"));
  EXPECT_FALSE(Has("FILE/SUB"));
}

}  // namespace
