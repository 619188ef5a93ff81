/*
 * Checks how DOS drive letters map to host folders and what status, free space and cluster size a
 * drive reports. The tests share the DosScratch fixture, whose folder dir_ serves as drive D by
 * default. Mappings come either from the environment, read when InitDrives is called, or from
 * SetDriveMapping afterwards. DOS paths then go to the query functions, which pick the drive from
 * the letter or, without one, from the current drive.
 */
#include "platform/dos_drives.h"

#include <sys/statvfs.h>

#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "tests/platform/dos_test_util.h"

namespace {

using DosDrives = DosScratch;

TEST_F(DosDrives, DefaultTableIsRootAndWorkingFolder) {
  EXPECT_EQ(DriveHostDir('C'), "/");
  EXPECT_EQ(DriveHostDir('d'), dir_);
  EXPECT_EQ(DriveHostDir('A'), "");
  EXPECT_EQ(CurrentDrive(), 'D');
  // LastDrive is the place in the alphabet of the highest mapped letter, here D = 4.
  EXPECT_EQ(LastDrive(), 4);
  EXPECT_EQ(DriveOf("x.txt"), 'D');
}

TEST_F(DosDrives, EnvironmentAndSettingsMapLetters) {
  std::string drives = "A=" + Host("a") + "; b = " + Host("b") + " ;D=" + Host("w") +
                       "/;Z=rel;C=;bad;QQ=/x;=/y";
  setenv("TAVRO_DRIVES", drives.c_str(), 1);
  // The variable has to be set before this call. The list mixes good entries with stray blanks, a
  // trailing slash, a relative folder, an empty folder that unmaps C, and malformed entries.
  InitDrives(dir_);
  EXPECT_EQ(DriveHostDir('A'), Host("a"));
  EXPECT_EQ(DriveHostDir('B'), Host("b"));
  EXPECT_EQ(DriveHostDir('D'), Host("w"));
  EXPECT_EQ(DriveHostDir('Z'), Host("rel"));  // relative to the working folder
  EXPECT_EQ(DriveHostDir('C'), "");
  EXPECT_EQ(LastDrive(), 26);
  SetDriveMapping('z', "");
  // With Z unmapped the highest letter is D again, which also shows that the malformed QQ entry
  // made no drive Q.
  EXPECT_EQ(LastDrive(), 4);
  SetDriveMapping('d', "/srv/./x/../y/");
  EXPECT_EQ(DriveHostDir('D'), "/srv/y");
}

TEST_F(DosDrives, StatusOfMissingNotReadyAndReadyDrives) {
  SetDriveMapping('B', Host("gone"));
  // 255 means the letter is not mapped, 254 that it is mapped but its folder is missing, and 0
  // that the drive is ready. Missing folders below a ready drive do not change the 0.
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"Q:\\X.TXT", 255}, {"B:\\", 254}, {"B:\\X.TXT", 254}, {"D:\\", 0},
      {"x.txt", 0},       {"D:\\NEW\\DEEP\\FILE.TXT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveStatus(c.path), c.status) << c.path;
}

TEST_F(DosDrives, NotWritableFolderIsWriteProtected) {
  PutDir("locked");
  PutDir("locked/sub");
  if (geteuid() != 0) {
    chmod(Host("locked/sub").c_str(), 0555);
    EXPECT_EQ(DriveStatus("D:\\LOCKED\\SUB\\NEW.TXT"), 224);
    // Here the folder asked about is LOCKED itself, which is still writable; only SUB lost its
    // write bits.
    EXPECT_EQ(DriveStatus("D:\\LOCKED\\"), 0);
    chmod(Host("locked/sub").c_str(), 0755);
  }
  // Permission bits do not stop root; a read-only mount stops everybody. The mount
  // is made in a private mount namespace of a child process.
  PutDir("ro");
  std::string result = Host("ro_result");
  bool mounted = InMountNamespace(
      [&] {
        // Linux ignores the read-only flag when a bind mount is first made, so a second call
        // remounts it read-only.
        return mount(Host("locked").c_str(), Host("ro").c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, Host("ro").c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
      },
      [&] {
        SetDriveMapping('R', Host("ro"));
        DosFile f;
        int created = DosCreate("R:\\SUB\\NEW.TXT", f);
        // The child cannot hand variables back to the test, so it leaves its five results in a
        // file, in the order they are read below.
        std::ofstream(result) << DriveStatus("R:\\SUB\\NEW.TXT") << " " << DriveStatus("R:\\") << " "
                              << DriveStatus("D:\\") << " " << created << " " << DosMakeDir("R:\\NEWDIR") << "\n";
      });
  if (!mounted) GTEST_SKIP() << "no read-only bind mount here (needs mount rights)";
  std::ifstream in(result);
  // If the file was never written these stay -1, so the drive D check for 0 cannot pass by
  // accident.
  int sub = -1, root = -1, d = -1, created = -1, made = -1;
  in >> sub >> root >> d >> created >> made;
  EXPECT_EQ(sub, 224);
  EXPECT_EQ(root, 224);
  EXPECT_EQ(d, 0);
  // The same read-only state shows as 224 from DriveStatus but as 150 from the calls that create
  // things.
  EXPECT_EQ(created, 150);
  EXPECT_EQ(made, 150);
}

TEST_F(DosDrives, FreeSpaceComesFromTheFileSystemUnlessFaked) {
  struct statvfs vfs;
  ASSERT_EQ(statvfs(dir_.c_str(), &vfs), 0);
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize bytes.
  int64_t real = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  // Other programs write too: allow the disk to move a little between the calls.
  EXPECT_NEAR(static_cast<double>(DriveFreeSpace("D:\\NEW\\X.TXT")), static_cast<double>(real), 64.0 * 1024 * 1024);
  int64_t cluster = DriveClusterSize("D:\\");
  EXPECT_GT(cluster, 0);
  // True only for a power of two: 4096 & 4095 is 0, while 6144 & 6143 is not.
  EXPECT_EQ(cluster & (cluster - 1), 0);

  SetFreeSpaceOverride('d', 15999);
  EXPECT_EQ(DriveFreeSpace("x.txt"), 15999);
  // -1 takes the faked value away and the real free space shows again; 0 is a faked value like
  // others, as drive A shows below.
  SetFreeSpaceOverride('D', -1);
  EXPECT_GT(DriveFreeSpace("x.txt"), 15999);

  PutDir("a");
  setenv("TAVRO_DRIVES", ("A=" + Host("a") + ";B=" + Host("gone")).c_str(), 1);
  setenv("TAVRO_FREE", "D=16000;A=0;B=5;X=oops", 1);
  InitDrives(dir_);
  EXPECT_EQ(DriveFreeSpace("D:\\"), 16000);
  EXPECT_EQ(DriveFreeSpace("A:\\"), 0);
  EXPECT_EQ(DriveFreeSpace("B:\\"), -1);  // not ready: no space whatever is faked
  EXPECT_EQ(DriveFreeSpace("Q:\\"), -1);
  EXPECT_EQ(DriveClusterSize("Q:\\"), -1);
}

}  // namespace
