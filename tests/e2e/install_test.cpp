// tavro installed the Linux way: cmake --install into a staging folder (DESTDIR)
// that is then read-only, run by a user who is not root with a home of its own;
// the Debian package; the manual pages.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first of the names that is a program on PATH, as an absolute path; "".
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return {};
}

// Every entry under a folder: its kind, size, permissions and time of change.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    struct stat st;
    lstat(e.path().c_str(), &st);
    out[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                             std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                             std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  return out;
}

const std::vector<std::string> kInstalled = {
    "bin/tavro",           "bin/pagebind",           "share/tavro/TAVRO.HLP",        "share/tavro/SAMPLE.DSN",
    "share/tavro/SAMPLE.ANS", "share/tavro/SAMPLE.PTR", "share/man/man1/tavro.1.gz", "share/man/man1/pagebind.1.gz",
    "share/man/ja/man1/tavro.1.gz", "share/man/ja/man1/pagebind.1.gz", "share/doc/tavro/TAVSET.INI"};

class InstalledRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // Staged for /opt/tavro, run from the staging folder: the installed tree finds
    // its data folder from where the program lies.
    prefix = dir + "/stage/opt/tavro";
    ASSERT_EQ(Shell("DESTDIR=" + dir + "/stage " TAVRO_CMAKE " --install " TAVRO_BINARY_DIR
                    " --prefix /opt/tavro > " + dir + "/install.log 2>&1"),
              0)
        << ReadFile("install.log");
    program = prefix + "/bin/tavro";
  }
  void TearDown() override {
    // Writable again, so that the run folder can be removed.
    Shell("chmod -R u+w " + dir + "/stage");
    E2eTest::TearDown();
  }
  // Runs the installed program as a user who is not root: root itself is
  // unprivileged only as another user (nobody), through setpriv.
  bool AsAnotherUser(std::string& why) {
    if (geteuid() != 0) return true;
    const struct passwd* nobody = getpwnam("nobody");
    std::string setpriv = FindProgram("setpriv");
    if (!nobody || setpriv.empty()) {
      why = "running as root without the user nobody or setpriv (util-linux) to drop to";
      return false;
    }
    launcher = {setpriv, "--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
                "--clear-groups", "--"};
    // The run folder (where the screens are written), the working folder and the
    // scratch home are that user's; the installed tree stays root's.
    for (const std::string& d : {dir, work, dir + "/userhome", dir + "/run"}) {
      if (chown(d.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        why = "cannot hand " + d + " to the user nobody";
        return false;
      }
    }
    return true;
  }
  std::string prefix;
};

TEST_F(InstalledRun, TheTargetStaysTheHelpIsFoundAndNothingIsWrittenUnderThePrefix) {
  for (const std::string& f : kInstalled) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + f)) << f;
  EXPECT_EQ(Slurp(prefix + "/share/tavro/SAMPLE.ANS"), Slurp(TAVRO_SOURCE_DIR "/examples/data/SAMPLE.ANS"));
  ASSERT_EQ(Shell("chmod -R a-w " + dir + "/stage"), 0);
  const std::map<std::string, std::string> before = Snapshot(dir + "/stage");

  fs::create_directories(dir + "/userhome");
  fs::create_directories(dir + "/run");
  chmod((dir + "/run").c_str(), 0700);
  std::string why;
  if (!AsAnotherUser(why)) GTEST_SKIP() << why;
  const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir + "/run"}};

  // First start: the sample is offered and taken; a clean-up (through the work
  // file) works on it.
  TavroRun first = Run("<DUMP>y33y<ESC><ESC>y", {}, env);
  EXPECT_EQ(first.exitCode, 0);
  ASSERT_GE(first.screens.size(), 1u);
  EXPECT_TRUE(first.ScreenHas(0, U8(u8"見本のアンケート SAMPLE をここに写して対象にしますか ? (y/n)")));
  EXPECT_TRUE(Exists("work/SAMPLE.DSN") && Exists("work/SAMPLE.PTR"));
  EXPECT_EQ(ReadFile("work/SAMPLE.ANS").find("\xBA\xDE\xD0\x24"), std::string::npos) << "the clean-up did not run";

  // Main menu 6 chooses another design.
  WriteFile("work/OTHER.DSN", "Other survey\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  TavroRun choose = Run("6<ENTER><ESC>y", {}, env);
  EXPECT_EQ(choose.exitCode, 0);
  EXPECT_EQ(ReadFile("userhome/.config/tavro/TAVRO.DEF").substr(0, 19), "D:\\\r\nD:\\OTHER.DSN\r\n");

  // The next start is on it, and HELP opens the installed help file.
  TavroRun again = Run("<DUMP><HELP><DUMP><ESC><ESC>y", {}, env);
  ASSERT_EQ(again.screens.size(), 3u);
  EXPECT_EQ(RightTrimmed(again.Row(0, 3)), "   " + U8(u8"対象 : D:\\OTHER.DSN  Other survey"));
  EXPECT_TRUE(again.ScreenHas(1, U8(u8" ＨＥＬＰ : 使用説明 ")));
  EXPECT_FALSE(again.ScreenHas(1, U8(u8"ヘルプファイルがみつかりません。")));
  EXPECT_EQ(again.exitCode, 0);

  EXPECT_EQ(Snapshot(dir + "/stage"), before);
  // The work files went again; what stays is the empty file that carries the
  // locks between tavro processes.
  for (const auto& e : fs::directory_iterator(dir + "/run")) EXPECT_EQ(e.path().filename(), ".~tavro.lck");
}

TEST(Package, TheDebHoldsTheInstalledFilesAndNeedsTheLibrariesItLinks) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
    if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed (Debian's dpkg-dev)";
  char tmpl[] = "/tmp/tvdebXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_EQ(Shell(TAVRO_CPACK " -G DEB --config " TAVRO_BINARY_DIR "/CPackConfig.cmake -B " + dir + " > " + dir +
                  "/cpack.log 2>&1"),
            0);
  std::string deb;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty());

  ASSERT_EQ(Shell("dpkg-deb --contents " + deb + " > " + dir + "/contents"), 0);
  const std::string contents = Slurp(dir + "/contents");
  for (const std::string& f : kInstalled) EXPECT_NE(contents.find(" ./usr/" + f + "\n"), std::string::npos) << f;

  ASSERT_EQ(Shell("dpkg-deb --field " + deb + " Depends > " + dir + "/depends"), 0);
  const std::string depends = Slurp(dir + "/depends");
  for (const char* library : {"libc6", "libstdc++6", "libtinfo6"}) EXPECT_NE(depends.find(library), std::string::npos) << depends;

  // Unpacked into a scratch root, it runs.
  const std::string root = dir + "/root";
  ASSERT_EQ(Shell("dpkg-deb -x " + deb + " " + root), 0);
  ASSERT_EQ(Shell(root + "/usr/bin/tavro --version > " + dir + "/version"), 0);
  EXPECT_EQ(Slurp(dir + "/version"), "tavro 3.40\n");
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

// Both pages in both languages render without a warning, and name every option,
// setting, environment variable and own file.
TEST(ManualPages, RenderInBothLanguagesAndNameEverything) {
  if (FindProgram("man").empty()) GTEST_SKIP() << "man (man-db) is not installed";
  const std::vector<std::string> tavroNames = {
      "/B", "/?", "--help", "--version", "COLOR0", "COLOR8", "COLORD", "LINE0", "PWIDTH", "PCODE0", "PRINTER",
      "DRIVE", "FEPINT", "FEPNAME", "FEPMODE0", "FEPCMD0", "FEPDIC", "CHILDTAVRO", "TAVRO_DRIVES", "QZ",
      "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME", "TMP", "SHELL", "TAVRO_KEYS", "TAVRO_SCREEN", "TAVRO_DISPLAY",
      "TAVRO_HEAP", "TAVRO_FREE", "TAVRO_CRASH_AT", "TAVRO_DUMP_BEEPS", "TAVRO.DEF", "TAVSET.INI", "TAVRO.INI",
      "TAVRO.HLP", "TEMPFILE.$$$", "~/.config/tavro/", "share/tavro/", "SAMPLE.DSN"};
  const std::vector<std::string> pagebindNames = {"HELPTEMP.$$$", "/P", "/MENU", "TAVRO.HLP", ".HLP"};
  char tmpl[] = "/tmp/tvmanXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string out = std::string(tmpl) + "/page", err = std::string(tmpl) + "/warnings";
  for (const char* page : {"man/tavro.1.gz", "man/ja/tavro.1.gz", "man/pagebind.1.gz", "man/ja/pagebind.1.gz"}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(Shell("LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " TAVRO_BINARY_DIR "/" +
                    std::string(page) + " > " + out + " 2> " + err),
              0);
    const std::string text = Slurp(out);
    EXPECT_EQ(Slurp(err), "");
    const bool tavro = std::string(page).find("tavro") != std::string::npos;
    EXPECT_NE(text.find(tavro ? "TAVRO(1)" : "PAGEBIND(1)"), std::string::npos);
    for (const std::string& name : tavro ? tavroNames : pagebindNames)
      EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}

}  // namespace
