// Where tavro keeps its own files: the folder TAVRO or QZ names; beside the
// program when that folder holds TAVRO.DEF or TAVSET.INI; otherwise, as an
// installed program, the user's configuration folder for TAVRO.DEF and
// TAVSET.INI and the runtime folder (else the data folder) for the work file.
#include <sys/stat.h>

#include <filesystem>

#include "crash_support.h"
#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kDesign = "Customer survey 2026\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n";

// prog/ without TAVSET.INI or TAVRO.DEF: the program as an installed one is.
class OwnFilesRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    fs::remove(prog + "/TAVSET.INI");
    WriteFile("work/Q.DSN", kDesign);
  }
};

TEST_F(OwnFilesRun, TheChosenTargetIsKeptWhereTheOrderSays) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    const char* besideProgram;  // a file that makes prog/ a copy of its own, or ""
    std::string def;            // where TAVRO.DEF must be
  } cases[] = {
      {"installed", {}, "", "userhome/.config/tavro/TAVRO.DEF"},
      {"XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", dir + "/cfg"}}, "", "cfg/tavro/TAVRO.DEF"},
      {"TAVSET.INI beside the program", {}, "prog/TAVSET.INI", "prog/TAVRO.DEF"},
      {"TAVRO names the folder", {{"TAVRO", dir + "/own"}}, "prog/TAVSET.INI", "own/TAVRO.DEF"},
      {"QZ names the folder", {{"QZ", dir + "/own"}}, "", "own/TAVRO.DEF"},
  };
  const std::vector<std::string> places = {"userhome/.config/tavro/TAVRO.DEF", "cfg/tavro/TAVRO.DEF",
                                           "prog/TAVRO.DEF", "own/TAVRO.DEF"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"userhome", "cfg", "own"}) fs::remove_all(dir + "/" + folder);
    fs::remove(prog + "/TAVRO.DEF");
    fs::remove(prog + "/TAVSET.INI");
    fs::create_directories(dir + "/own");
    if (*c.besideProgram) WriteFile(c.besideProgram, "");

    TavroRun r = Run("6<ENTER><ESC>y", {}, c.env);
    EXPECT_EQ(r.exitCode, 0);
    for (const std::string& place : places) EXPECT_EQ(Exists(place), place == c.def) << place;
    EXPECT_EQ(ReadFile(c.def).substr(0, 15), "D:\\\r\nD:\\Q.DSN\r\n");
    TavroRun again = Run("<DUMP><ESC>y", {}, c.env);
    EXPECT_EQ(RightTrimmed(again.Row(0, 3)), U8(u8"   対象 : D:\\Q.DSN  Customer survey 2026"));
    // A configuration folder is made for this user alone.
    struct stat st;
    if (c.def.rfind("cfg/", 0) == 0 && stat((dir + "/cfg/tavro").c_str(), &st) == 0) {
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
  }
}

TEST_F(OwnFilesRun, SettingsAreReadFromTheConfigurationFolder) {
  WriteFile("userhome/.config/tavro/tavset.ini", "CHILDMENU%\r\nA) from the user's settings\r\ntrue\r\nCHILDMENU%\r\n");
  TavroRun r = Run("D<DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, "A) from the user's settings"));
}

TEST_F(OwnFilesRun, TheWorkFileGoesToTheRuntimeFolderElseTheDataFolderAndIsNotPinned) {
  fs::create_directories(dir + "/run");
  const std::string drives = "R=" + dir + "/run;H=" + dir + "/userhome";
  struct Case {
    std::map<std::string, std::string> env;
    const char8_t* shown;
  } cases[] = {
      {{{"TAVRO_DRIVES", drives}, {"XDG_RUNTIME_DIR", dir + "/run"}}, u8"      4) 一時作業用ファイル : R:\\TEMPFILE.$$$"},
      {{{"TAVRO_DRIVES", drives}}, u8"      4) 一時作業用ファイル : D:\\TEMPFILE.$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.shown));
    fs::remove_all(dir + "/userhome");
    TavroRun r = Run("8M8<DUMP><ESC><ESC>y", {}, c.env);
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(c.shown));
    EXPECT_EQ(RightTrimmed(r.Row(0, 15)), U8(u8"      M)  決  定 ( 環境ﾌｧｲﾙ = H:\\CO9ROM~1\\TAVRO\\TAVRO.DEF )"));
    // The default work file is left to the next start: the runtime folder lasts
    // only as long as the login.
    EXPECT_EQ(ReadFile("userhome/.config/tavro/TAVRO.DEF"), "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
  }
  // A work file the user chose is kept.
  TavroRun r = Run(u8"84<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>D:\\W.$$$<ENTER>M", {},
                   cases[0].env);
  EXPECT_EQ(ReadFile("userhome/.config/tavro/TAVRO.DEF"), "D:\\\r\n\r\n5\r\nD:\\W.$$$\r\n1\r\n,\r\n");
}

// A copy in a folder of its own that cannot be written puts its work file
// elsewhere (a read-only bind mount: permission bits do not stop root).
class ReadOnlyCopyRun : public crash::CrashTest {};

TEST_F(ReadOnlyCopyRun, TheWorkFileLeavesAFolderThatCannotBeWritten) {
  WriteFile("prog/TAVRO.DEF", "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n");
  if (!MountReadOnly(prog)) GTEST_SKIP() << "no read-only bind mount here (needs mount rights)";
  TavroRun r = Run("8<DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 11)), U8(u8"      4) 一時作業用ファイル : D:\\TEMPFILE.$$$"));
}

}  // namespace
