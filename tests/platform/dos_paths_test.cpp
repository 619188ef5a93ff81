#include "platform/dos_paths.h"

#include <grp.h>
#include <sys/wait.h>

#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "tests/platform/dos_test_util.h"

namespace {

struct FullPathCase {
  const char* in;
  const char* out;
};

// "\x83\x5C" is ソ (its trail byte is "\"), "\x82\x61" is Ｂ (trail byte "a"),
// "\xB1" the half-width ｱ.
const FullPathCase kFullPathCases[] = {
    {"survey.dsn", "D:\\SURVEY.DSN"},
    {"", "D:\\"},
    {"d:", "D:\\"},
    {"a:data\\x.txt", "A:\\DATA\\X.TXT"},
    {"\\data\\", "D:\\DATA\\"},
    {"C:/usr/bin/", "C:\\USR\\BIN\\"},
    {"D:\\DATA\\..\\..\\X", "D:\\X"},
    {"..\\..", "D:\\"},
    {"D:\\DATA\\.\\SUB\\", "D:\\DATA\\SUB\\"},
    {"D:\\DATA\\.", "D:\\DATA"},
    {"D:\\DATA\\SUB\\..", "D:\\DATA"},
    {"D:\\\\DATA\\\\\\X", "D:\\DATA\\X"},
    {"d:\\\x83\x5C\\a.txt", "D:\\\x83\x5C\\A.TXT"},
    {"d:\\x\x83\x5C", "D:\\X\x83\x5C"},
    {"d:\\x\\\x82\x61" "b.txt", "D:\\X\\\x82\x61" "B.TXT"},
    {"\xB1\x82\x61\x83\x5C" "..\\y", "D:\\\xB1\x82\x61\x83\x5C" "..\\Y"},
    {"ab\x82", "D:\\AB\x82"},
};

TEST(DosFullPath, Table) {
  InitDrives("/tmp");
  for (const FullPathCase& c : kFullPathCases) {
    EXPECT_EQ(FullPath(c.in), c.out) << "input: " << c.in;
  }
}

using DosHostNames = DosScratch;

TEST_F(DosHostNames, WorkingFolderIsDAndTheRestIsC) {
  PutFile("survey.dsn");
  EXPECT_EQ(HostToDos(Host("survey.dsn")), "D:\\SURVEY.DSN");
  EXPECT_EQ(HostToDos(dir_), "D:\\");
  EXPECT_EQ(HostToDos(dir_ + "/"), "D:\\");
  EXPECT_EQ(HostToDos("/usr/bin"), "C:\\USR\\BIN");
  std::string host;
  ASSERT_TRUE(DosToHost("survey.dsn", host));
  EXPECT_EQ(host, Host("survey.dsn"));
  ASSERT_TRUE(DosToHost("C:\\USR\\BIN", host));
  EXPECT_EQ(host, "/usr/bin");
  EXPECT_FALSE(DosToHost("Q:\\X.TXT", host));
}

TEST_F(DosHostNames, LongestMappedPrefixNamesTheDrive) {
  PutDir("sub");
  PutDir("subx");
  PutFile("sub/x.txt");
  SetDriveMapping('A', Host("sub"));
  EXPECT_EQ(HostToDos(Host("sub/x.txt")), "A:\\X.TXT");
  EXPECT_EQ(HostToDos(Host("subx")), "D:\\SUBX");  // a prefix counts only at a "/"
  // A DOS path keeps its own letter, whichever drive would name the file.
  std::string host;
  ASSERT_TRUE(DosToHost("D:\\SUB\\X.TXT", host));
  EXPECT_EQ(host, Host("sub/x.txt"));
  // Two letters on one folder: the current drive names it.
  SetDriveMapping('B', dir_);
  EXPECT_EQ(HostToDos(Host("subx")), "D:\\SUBX");
  // With C: gone a path outside every drive has no DOS name.
  SetDriveMapping('C', "");
  EXPECT_EQ(HostToDos("/usr/bin"), "");
}

TEST_F(DosHostNames, FolderReachedThroughALinkStaysOnItsDrive) {
  PutDir("real");
  PutFile("real/a.txt");
  ASSERT_EQ(symlink(Host("real").c_str(), Host("link").c_str()), 0);
  InitDrives(Host("link"));
  EXPECT_EQ(HostToDos(Host("real/a.txt")), "D:\\A.TXT");
  EXPECT_EQ(HostToDos(Host("link/a.txt")), "D:\\A.TXT");
}

TEST_F(DosHostNames, ResolvesCaseInsensitivelyAndKeepsNewNamesAsWritten) {
  PutDir("Data");
  PutFile("Data/Survey.Dsn");
  std::string host;
  ASSERT_TRUE(DosToHost("d:\\data\\survey.dsn", host));
  EXPECT_EQ(host, Host("Data/Survey.Dsn"));
  ASSERT_TRUE(DosToHost("D:\\DATA\\new.ans", host));
  EXPECT_EQ(host, Host("Data/NEW.ANS"));
  ASSERT_TRUE(DosToHost("D:\\NODIR\\SUB\\F.TXT", host));
  EXPECT_EQ(host, Host("NODIR/SUB/F.TXT"));
  // A name ending in "." is the name without it, as on DOS.
  PutFile("Data/readme");
  ASSERT_TRUE(DosToHost("D:\\DATA.\\README.", host));
  EXPECT_EQ(host, Host("Data/readme"));
  ASSERT_TRUE(DosToHost("D:\\DATA\\NEW.", host));
  EXPECT_EQ(host, Host("Data/NEW"));
  EXPECT_EQ(HostToDos(Host("Data/Survey.Dsn")), "D:\\DATA\\SURVEY.DSN");
}

TEST_F(DosHostNames, JapaneseNamesAppearInShiftJis) {
  PutFile(Utf8(u8"調査.txt"));
  PutDir(Utf8(u8"ソフト"));
  EXPECT_EQ(HostToDos(Host(Utf8(u8"調査.txt"))), "D:\\調査.TXT");
  std::string host;
  ASSERT_TRUE(DosToHost("D:\\調査.TXT", host));
  EXPECT_EQ(host, Host(Utf8(u8"調査.txt")));
  // ソ ends in the byte "\": still one component, and new names go out in UTF-8.
  ASSERT_TRUE(DosToHost("D:\\ソフト\\表.CSV", host));
  EXPECT_EQ(host, Host(Utf8(u8"ソフト/表.CSV")));
}

struct AliasCase {
  std::string hostName;
  const char* dosName;
};

// The aliases are written out: they are stored in TAVRO.DEF and NAME.DEF, so a
// change of the hash would lose the user's target.
TEST_F(DosHostNames, NamesThatAreNo83NameGetAliasesThatResolveBack) {
  const std::vector<AliasCase> cases = {
      {"longname1.txt", "LOTKRY~1.TXT"},
      {"longname2.txt", "LO8JLG~1.TXT"},
      {"ABC.TXT", "ABC.TXT"},
      {"abc.txt", "AB7588~1.TXT"},       // meets ABC.TXT, which sorts first
      {"data.json", "DA95IQ~1.JSO"},
      {"my file.txt", "MYXH8U~1.TXT"},
      {".profile", "PRW22X~1"},
      {"archive.tar.gz", "AR6S6Z~1.GZ"},
      {"a+b.txt", "A_RTO8~1.TXT"},
      {Utf8(u8"😀.txt"), "_2A0J~1.TXT"},       // no Shift-JIS form
      {"caf\xE9.txt", "CAQM4O~1.TXT"},          // not UTF-8 at all
      {Utf8(u8"¥100.txt"), "_1D5PV~1.TXT"},     // the yen sign would come back as "\"
      {Utf8(u8"とても長い名前.txt"), "とM4S9~1.TXT"},
  };
  for (const AliasCase& c : cases) PutFile(c.hostName);
  for (const AliasCase& c : cases) {
    EXPECT_EQ(HostToDos(Host(c.hostName)), std::string("D:\\") + c.dosName) << c.hostName;
    std::string host;
    ASSERT_TRUE(DosToHost(std::string("D:\\") + c.dosName, host));
    EXPECT_EQ(host, Host(c.hostName)) << c.dosName;
  }
  // The long name typed in full finds the file too.
  std::string host;
  ASSERT_TRUE(DosToHost("D:\\longname2.txt", host));
  EXPECT_EQ(host, Host("longname2.txt"));
  // A name whose extension is too long keeps its alias when another of its stem
  // comes, one that sorts before it: the alias is that of the whole name.
  PutFile("report.backup2");
  const std::string before = HostToDos(Host("report.backup2"));
  PutFile("report.backup1");
  EXPECT_EQ(HostToDos(Host("report.backup2")), before);
  EXPECT_NE(HostToDos(Host("report.backup1")), before);
}

// Every file of one long stem has one alias stem, which depends on the stem
// alone: files coming and going beside it change nothing, and a new file of the
// set, named by the alias or the long name, joins the stem.
TEST_F(DosHostNames, AFileSetKeepsOneAliasStemWhateverComesAndGoes) {
  PutFile("surveyalpha.DSN");
  PutFile("surveybeta.DSN");
  PutFile("surveybeta.ANS");
  PutFile("surveybeta.PTR");
  EXPECT_EQ(HostToDos(Host("surveyalpha.DSN")), "D:\\SU7G6K~1.DSN");
  for (const char* ext : {"DSN", "ANS", "PTR"})
    EXPECT_EQ(HostToDos(Host(std::string("surveybeta.") + ext)), std::string("D:\\SURA9B~1.") + ext);
  PutFile("surveyaaa.DSN");
  PutFile("surveyzzz.ANS");
  unlink(Host("surveybeta.PTR").c_str());
  EXPECT_EQ(HostToDos(Host("surveyalpha.DSN")), "D:\\SU7G6K~1.DSN");
  EXPECT_EQ(HostToDos(Host("surveybeta.ANS")), "D:\\SURA9B~1.ANS");
  std::string host;
  struct Case {
    const char* dos;
    const char* host;
  } fresh[] = {
      {"D:\\SU7G6K~1.ANS", "surveyalpha.ANS"},
      {"D:\\SURA9B~1.PTR", "surveybeta.PTR"},
      {"D:\\SURVEYALPHA.$$A", "surveyalpha.$$A"},
      {"D:\\SU7G6K~1", "surveyalpha"},
      {"D:\\UNKNOW~1.ANS", "UNKNOW~1.ANS"},  // no stem of that alias: as written
  };
  for (const Case& c : fresh) {
    ASSERT_TRUE(DosToHost(c.dos, host));
    EXPECT_EQ(host, Host(c.host)) << c.dos;
  }
  // A stem whose files have lower-case extensions gets new ones in lower case.
  PutFile("Mein Fragebogen.dsn");
  std::string alias = HostToDos(Host("Mein Fragebogen.dsn"));
  ASSERT_EQ(alias.substr(alias.size() - 4), ".DSN");
  ASSERT_TRUE(DosToHost(alias.substr(0, alias.size() - 4) + ".ANS", host));
  EXPECT_EQ(host, Host("Mein Fragebogen.ans"));
}

TEST_F(DosHostNames, StemsThatMeetOnAnAliasGiveUpTheFirstNumber) {
  // These two stems share their first letters and hash.
  PutFile("surveyno18052.DSN");
  EXPECT_EQ(HostToDos(Host("surveyno18052.DSN")), "D:\\SUI5HC~1.DSN");
  PutFile("surveyno20460.DSN");
  PutFile("surveyno20460.ANS");
  EXPECT_EQ(HostToDos(Host("surveyno18052.DSN")), "D:\\SUI5HC~2.DSN");
  EXPECT_EQ(HostToDos(Host("surveyno20460.DSN")), "D:\\SUI5HC~3.DSN");
  EXPECT_EQ(HostToDos(Host("surveyno20460.ANS")), "D:\\SUI5HC~3.ANS");
  // A path stored while the first was alone names neither of them now.
  EXPECT_FALSE(FileExists("D:\\SUI5HC~1.DSN"));
  // A real 8.3 name never gives way to an alias: the stem moves on.
  PutFile("LOTKRY~1.DOC");
  PutFile("longname1.txt");
  EXPECT_EQ(HostToDos(Host("LOTKRY~1.DOC")), "D:\\LOTKRY~1.DOC");
  EXPECT_EQ(HostToDos(Host("longname1.txt")), "D:\\LOTKRY~2.TXT");
}

TEST_F(DosHostNames, RepeatedLookupsUseTheCacheAndSeeChanges) {
  PutDir("data");
  PutFile("data/a.txt");
  AgeDir("data");
  AgeDir("");
  EXPECT_TRUE(FileExists("D:\\DATA\\A.TXT"));
  uint64_t scans = DirScanCount();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(FileExists("D:\\DATA\\A.TXT"));
  EXPECT_EQ(DirScanCount(), scans);
  // A file made behind our back, right after the listing, is found.
  PutFile("data/b.txt");
  EXPECT_TRUE(FileExists("D:\\DATA\\B.TXT"));
  unlink(Host("data/a.txt").c_str());
  EXPECT_FALSE(FileExists("D:\\DATA\\A.TXT"));
}

TEST_F(DosHostNames, FreshFolderIsRescannedUntilItsTimeStampSettles) {
  // A change within the same tick of the file system's clock leaves the folder's
  // time stamp as it was; put it back by hand to get that case for certain.
  PutDir("fresh");
  struct stat before;
  ASSERT_EQ(stat(Host("fresh").c_str(), &before), 0);
  EXPECT_FALSE(FileExists("D:\\FRESH\\ONE.TXT"));
  PutFile("fresh/one.txt");
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("fresh").c_str(), times, 0), 0);
  EXPECT_TRUE(FileExists("D:\\FRESH\\ONE.TXT"));
}

using DosExists = DosScratch;

TEST_F(DosExists, FileExistsWantsAnExistingFileOfExactlyThatName) {
  PutFile("a.txt");
  PutFile(".hidden");
  PutDir("data");
  mkfifo(Host("pipe").c_str(), 0644);
  EXPECT_TRUE(FileExists("a.txt"));
  EXPECT_TRUE(FileExists("D:\\A.TXT"));
  EXPECT_TRUE(FileExists(HostToDos(Host(".hidden"))));
  EXPECT_FALSE(FileExists("D:\\"));
  EXPECT_FALSE(FileExists("D:"));
  EXPECT_FALSE(FileExists("D:\\DATA"));
  EXPECT_FALSE(FileExists("D:\\*.TXT"));
  EXPECT_FALSE(FileExists("D:\\A?TXT"));
  EXPECT_FALSE(FileExists("D:\\A.TXT\\"));
  EXPECT_FALSE(FileExists("D:\\NONE.TXT"));
  EXPECT_FALSE(FileExists("D:\\PIPE"));
  EXPECT_FALSE(FileExists("Q:\\A.TXT"));
}

TEST_F(DosExists, DirExistsIgnoresATrailingBackslash) {
  PutDir("data");
  PutFile("a.txt");
  SetDriveMapping('B', Host("gone"));
  const char* names[] = {"D:\\DATA", "D:\\A.TXT", "D:\\NONE", "data", "D:\\DATA\\..\\DATA"};
  for (const char* n : names) {
    EXPECT_EQ(DirExists(n), DirExists(std::string(n) + "\\")) << n;
  }
  EXPECT_TRUE(DirExists("D:\\DATA"));
  EXPECT_FALSE(DirExists("D:\\A.TXT"));
  EXPECT_FALSE(DirExists("D:\\NONE"));
  EXPECT_TRUE(DirExists("D:\\"));
  EXPECT_TRUE(DirExists("C:"));
  EXPECT_FALSE(DirExists("B:\\"));  // mapped, folder missing: not ready
  EXPECT_FALSE(DirExists("Q:\\"));
  EXPECT_FALSE(DirExists("D:\\DA*"));
}

TEST_F(DosHostNames, EnvironmentValuesAreHostOrDosPaths) {
  PutDir("data");
  struct Case {
    std::string value;
    std::string dos;
  } cases[] = {
      {"/usr/bin/", "C:\\USR\\BIN"},
      {Host("data"), "D:\\DATA"},
      {"c:\\temp\\", "C:\\TEMP\\"},
      {"temp", "D:\\TEMP"},
      {Utf8(u8"d:\\調査"), "D:\\調査"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DosPathFromEnv(c.value.c_str()), c.dos) << c.value;
  EXPECT_EQ(DosPathFromEnv(nullptr), "");
}

// LocateProgram runs in a copy of this test program under another name; the
// child writes what it found into a file.
TEST(DosLocateProgramChild, Report) {
  const char* out = getenv("DOS_LOCATE_OUT");
  if (!out) GTEST_SKIP() << "only run by DosLocateProgram";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  InitDrives(cwd);
  ProgramLocation loc = LocateProgram();
  std::ofstream report(out);
  report << loc.homeDir << "\n" << loc.programDirectory << "\n" << loc.programName << "\n" << loc.extension << "\n";
  // A file of the program's own folder, found through the DOS name.
  if (const char* probe = getenv("DOS_LOCATE_PROBE"))
    report << (FileExists(loc.programDirectory + probe) ? "found" : "missing") << "\n";
}

class DosLocateProgram : public DosScratch {
 protected:
  // Runs the copy as <scratch>/bin/tavro in the scratch folder with the given
  // environment; returns the four lines it reported.
  std::vector<std::string> Run(const std::vector<std::string>& env, const std::string& binDir = "bin",
                               bool asOtherUser = false) {
    std::string exe = Host(binDir + "/tavro");
    if (!HostExists(binDir + "/tavro")) {
      PutDir(binDir);
      char self[4096];
      ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
      if (n <= 0) return {};
      self[n] = 0;
      if (link(self, exe.c_str()) != 0) {
        std::filesystem::copy_file(self, exe);
        chmod(exe.c_str(), 0755);
      }
    }
    std::string out = Host(asOtherUser ? "out/located.txt" : "located.txt");
    pid_t pid = fork();
    if (pid == 0) {
      // Root reads every folder: the child runs as nobody then.
      if (asOtherUser && getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(122);
      if (chdir(asOtherUser ? Host("out").c_str() : dir_.c_str()) != 0) _exit(120);
      std::vector<std::string> envs = env;
      envs.push_back("DOS_LOCATE_OUT=" + out);
      std::vector<char*> envp;
      for (std::string& e : envs) envp.push_back(e.data());
      envp.push_back(nullptr);
      std::string filter = "--gtest_filter=DosLocateProgramChild.Report";
      char* argv[] = {exe.data(), filter.data(), nullptr};
      freopen("/dev/null", "w", stdout);
      execve(exe.c_str(), argv, envp.data());
      _exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    unlink(out.c_str());
    return lines;
  }
  int lastStatus = 0;
};

TEST_F(DosLocateProgram, NameDirectoryAndHome) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Run({}), (Lines{"D:\\BIN\\", "D:\\BIN\\", "TAVRO", ".EXE"}));
  // A host path in the variable named like the program, else in QZ; DOS paths too.
  PutDir("home");
  EXPECT_EQ(Run({"TAVRO=" + Host("home")})[0], "D:\\HOME\\");
  EXPECT_EQ(Run({"QZ=c:\\opt\\tavro"})[0], "C:\\OPT\\TAVRO\\");
  EXPECT_EQ(Run({"TAVRO=d:\\data\\", "QZ=/srv"})[0], "D:\\DATA\\");
  EXPECT_EQ(Run({"TAVRO=", "QZ=/srv"})[0], "C:\\SRV\\");
}

// The program's folder under parents that may be passed through but not listed
// (mode 711 home folders of a shared machine): the program's DOS path keeps the
// host's own spelling of those folders, so its own files are found.
TEST_F(DosLocateProgram, FoldersThatCannotBeListedArePassedThrough) {
  PutDir("out");
  chmod(Host("out").c_str(), 0777);
  PutDir("Shared");
  PutDir("Shared/MyTavro");
  PutFile("Shared/MyTavro/TAVRO.DEF", "def");
  // Passed through, not listed, by whoever runs the child (the owner too).
  Run({}, "Shared/MyTavro", false);  // puts the program copy in place
  chmod(Host("Shared").c_str(), 0311);
  chmod(dir_.c_str(), 0311);
  std::vector<std::string> lines = Run({"DOS_LOCATE_PROBE=TAVRO.DEF"}, "Shared/MyTavro", true);
  if (lastStatus == 122) GTEST_SKIP() << "cannot run the child as another user here";
  ASSERT_EQ(lines.size(), 5u) << "child status " << lastStatus;
  EXPECT_EQ(lines[1].substr(lines[1].size() - 16), "\\SHARED\\MYTAVRO\\");
  EXPECT_EQ(lines[4], "found");
}

}  // namespace
