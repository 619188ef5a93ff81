// The batch command line: tavro export, tabulate and crosstab run the jobs of the
// screens without them. What they write must be what the screens write for the
// same choices, byte for byte; every error ends with status 2, a message on
// standard error and nothing written.
#include <filesystem>
#include <set>

#include "../maintain/maintenance_fixture.h"
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

class BatchRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    InstallSample();
  }
  // The names in work/ (a failed command leaves no file of its own there), but
  // the lock file any run of tavro keeps in a folder it writes to.
  std::set<std::string> WorkFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().filename() != ".~tavro.lck") names.insert(e.path().filename().string());
    return names;
  }
  TavroRun Batch(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return Run("", args, env);
  }
};

TEST_F(BatchRun, ExportsAreTheMenusExports) {
  struct Case {
    const char* what;
    std::string keys;          // the menu's run, all items and records
    const char* menuFile;
    std::vector<std::string> args;
  } cases[] = {
      {"CSV (maintenance 4)", "34<ENTER><ENTER><ENTER><F6><F10><ESC><ESC>y", "SAMPLE.CSV",
       {"export", "csv", "SAMPLE.DSN", "b.csv"}},
      {"text (maintenance 6)", "36<ENTER><ENTER><ENTER><F6><F10><ENTER><ESC><ESC>y", "SAMPLE.TXT",
       {"export", "text", "SAMPLE.DSN", "b.txt"}},
      {"CSV UTF-8 (maintenance 7)", "37<ENTER><ENTER>y<ENTER><ENTER><F6><F10><ESC><ESC>y", "SAMPLE.CSV",
       {"export", "csv-utf8", "SAMPLE.DSN", "b.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TavroRun menu = Run(c.keys);
    EXPECT_EQ(menu.exitCode, 0);
    TavroRun batch = Batch(c.args);
    EXPECT_EQ(batch.exitCode, 0) << batch.stderrText;
    // Nothing on standard error when it is no terminal: no progress line.
    EXPECT_EQ(batch.stderrText, "");
    EXPECT_EQ(ReadFile("work/" + c.args[3]), ReadFile(std::string("work/") + c.menuFile));
  }
  // A part of the items and records; the file keeps the name as it was typed.
  TavroRun part = Batch({"export", "csv-utf8", "SAMPLE.DSN", "Part.Csv", "--items", "2,9-10", "--range", "3-4"});
  EXPECT_EQ(part.exitCode, 0) << part.stderrText;
  EXPECT_TRUE(WorkFiles().count("Part.Csv"));
  EXPECT_EQ(ReadFile("work/Part.Csv"), "\xEF\xBB\xBF" + U8(u8"\"年齢\",\"利用頻度\",\"今後の利用\"\r\n48,3,1\r\n71,3,1\r\n"));
  // A text export with its own placeholder; a DOS path on the drive of the folder.
  TavroRun text = Batch({"export", "text", "D:\\SAMPLE.DSN", "D:\\T.TXT", "--items", "1,11", "--range", "1-2",
                         "--placeholder", "-"});
  EXPECT_EQ(text.exitCode, 0) << text.stderrText;
  EXPECT_EQ(ReadFile("work/T.TXT"), "2 -\r\n1 -\r\n");
}

TEST_F(BatchRun, TabulationsAreTheScreensTabulations) {
  struct Case {
    const char* what;
    std::string keys;           // main menu S to the result, every item
    std::vector<std::string> options;
  } cases[] = {
      {"one-character decomposition", "S1", {"--method", "1"}},
      {"ranking", "S2", {"--method", "2"}},
      {"raw values", "S3", {"--method", "3"}},
      {"classes of 10 from 5", "S410/5<ENTER>", {"--method", "4", "--class", "10/5"}},
      {"sum and mean, an empty value as 0", "S52", {"--method", "5", "--empty", "count"}},
      {"sum and mean, an empty value left out", "S51", {"--method", "5", "--empty", "skip"}},
  };
  for (const Case& c : cases)
    for (const char* target : {"2", "3"}) {
      SCOPED_TRACE(std::string(c.what) + (target[0] == '2' ? " to RESULT.CSV" : " to RESULT.TXT"));
      const std::string file = target[0] == '2' ? "RESULT.CSV" : "RESULT.TXT";
      TavroRun screen = Run(c.keys + "<BS>2<ENTER><BS><BS><BS>299<ENTER>" + target + "<ENTER><F6><F10><ENTER><ESC>y");
      EXPECT_EQ(screen.exitCode, 0);
      const std::string expected = ReadFile("work/" + file);
      ASSERT_FALSE(expected.empty());
      std::vector<std::string> args = {"tabulate", "SAMPLE.DSN", "--items", "all", "--range", "2-299", "--out",
                                       target[0] == '2' ? "b.csv" : "b.txt"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      TavroRun batch = Batch(args);
      EXPECT_EQ(batch.exitCode, 0) << batch.stderrText;
      EXPECT_EQ(batch.stderrText, "");
      EXPECT_EQ(ReadFile(std::string("work/") + (target[0] == '2' ? "b.csv" : "b.txt")), expected);
    }
  // Cross tabulation: two sets, the second ending in a mean item, as typed into
  // the set dialogue and as a script (LF line ends, as an editor saves them).
  TavroRun screen = Run("C1<ENTER>36<ENTER>4" "10/0<ENTER><F5>3<ENTER>32<ENTER>52<F10><ENTER><ENTER>3<ENTER><ENTER><ESC>y");
  EXPECT_EQ(screen.exitCode, 0);
  WriteFile("work/sets.txt", "1\n3\n6\n4\n10/0\n/NEXT\n3\n3\n2\n5\n2\n/NEXT\n/END\n");
  TavroRun cross = Batch({"crosstab", "SAMPLE.DSN", "--script", "sets.txt", "--out", "cross.txt"});
  EXPECT_EQ(cross.exitCode, 0) << cross.stderrText;
  EXPECT_EQ(ReadFile("work/cross.txt"), ReadFile("work/RESULT.TXT"));
  EXPECT_FALSE(Exists("work/cross.$$T") || Exists("work/CROSS.$$T") || Exists("work/CROSS.$$B"));
}

TEST_F(BatchRun, ErrorsEndWithStatusTwoAndWriteNothing) {
  WriteFile("work/OLD.TXT", "kept");
  WriteFile("work/bad.txt", "1\n9\n/END\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;   // a piece of what standard error says
  } cases[] = {
      {{"export"}, "usage: tavro export"},
      {{"export", "pdf", "SAMPLE.DSN", "x.pdf"}, "the format is one of"},
      {{"export", "csv", "NONE.DSN", "x.csv"}, "no design file NONE.DSN"},
      {{"export", "csv", "SAMPLE.DSN", "SAMPLE.ANS"}, "overwrite the survey's own file"},
      {{"export", "csv", "SAMPLE.DSN", "nofolder/x.csv"}, "no folder for"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--items", "0,3"}, "items are numbers 1 to 12"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--items", "13"}, "items are numbers 1 to 12"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--range", "5-2"}, "the range lies within 1-300"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--range", "1-301"}, "the range lies within 1-300"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--range", "a-b"}, "a range is FIRST-LAST"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--placeholder", "-"}, "--placeholder belongs to the text format"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--colour", "red"}, "unknown option --colour"},
      {{"export", "csv", "SAMPLE.DSN", "x.csv", "--items"}, "the option --items needs a value"},
      {{"tabulate", "SAMPLE.DSN", "--items", "1"}, "usage: tavro tabulate"},
      {{"tabulate", "SAMPLE.DSN", "--method", "6", "--items", "1", "--out", "OLD.TXT"}, "the method is 1 to 5"},
      {{"tabulate", "SAMPLE.DSN", "--method", "4", "--items", "2", "--out", "OLD.TXT"}, "method 4 needs --class"},
      {{"tabulate", "SAMPLE.DSN", "--method", "4", "--items", "2", "--class", "0/5"}, "method 4 needs --class"},
      {{"tabulate", "SAMPLE.DSN", "--method", "3", "--items", "2", "--empty", "skip"}, "--empty belongs to method 5"},
      {{"tabulate", "SAMPLE.DSN", "--method", "5", "--items", "2", "--empty", "zero"}, "--empty is count"},
      {{"tabulate", "SAMPLE.DSN", "--method", "3", "--items", "1", "--out", "SAMPLE.PTR"}, "overwrite the survey's own file"},
      {{"crosstab", "SAMPLE.DSN"}, "usage: tavro crosstab"},
      {{"crosstab", "SAMPLE.DSN", "--script", "none.txt", "--out", "OLD.TXT"}, "cannot read the script none.txt"},
      {{"crosstab", "SAMPLE.DSN", "--script", "bad.txt", "--out", "OLD.TXT"}, "no cross tabulation script"},
  };
  const std::set<std::string> before = WorkFiles();
  const std::string dsn = ReadFile("work/SAMPLE.DSN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
    TavroRun r = Batch(c.args, {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.stderrText.rfind("tavro: ", 0), 0u) << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "");
    EXPECT_TRUE(r.screens.empty());
    EXPECT_EQ(WorkFiles(), before);
    EXPECT_EQ(ReadFile("work/OLD.TXT"), "kept");
  }
  EXPECT_EQ(ReadFile("work/SAMPLE.DSN"), dsn);
  // The messages in Japanese where the locale is.
  TavroRun ja = Batch({"export", "csv", "SAMPLE.DSN", "x.csv", "--range", "9-1"}, {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}});
  EXPECT_EQ(ja.exitCode, 2);
  EXPECT_NE(ja.stderrText.find(U8(u8"範囲は 1-300 の中で")), std::string::npos) << ja.stderrText;
}

TEST_F(BatchRun, AFailureInTheMiddleLeavesTheOldFiles) {
  // Record 5's pointer lands inside a line: the job reads up to it and stops with
  // the screens' message.
  std::string ptr = ReadFile("work/SAMPLE.PTR");
  ptr[16] = static_cast<char>(ptr[16] + 3);
  WriteFile("work/SAMPLE.PTR", ptr);
  WriteFile("work/OLD.TXT", "kept");
  WriteFile("work/OLD.XLSX", "kept too");
  const std::set<std::string> before = WorkFiles();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"tabulate", "SAMPLE.DSN", "--method", "3", "--items", "1", "--out", "OLD.TXT"},
        std::vector<std::string>{"export", "xlsx", "SAMPLE.DSN", "OLD.XLSX"},
        std::vector<std::string>{"export", "sav", "SAMPLE.DSN", "new.sav"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    TavroRun r = Batch(args, {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("tavro: "), std::string::npos);
    EXPECT_EQ(WorkFiles(), before);
    EXPECT_EQ(ReadFile("work/OLD.TXT"), "kept");
    EXPECT_EQ(ReadFile("work/OLD.XLSX"), "kept too");
  }
  TavroRun t = Batch({"tabulate", "SAMPLE.DSN", "--method", "3", "--items", "1", "--out", "OLD.TXT"});
  EXPECT_NE(t.stderrText.find(U8(u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。")), std::string::npos) << t.stderrText;
}

TEST_F(BatchRun, HelpListsTheCommands) {
  for (const char* lang : {"C.UTF-8", "ja_JP.UTF-8"}) {
    TavroRun r = Batch({"--help"}, {{"LANG", lang}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}});
    EXPECT_EQ(r.exitCode, 0);
    const bool english = lang[0] == 'C';
    for (const std::string& line :
         {english ? std::string("  tavro export FORMAT NAME.DSN OUTFILE") : U8(u8"  tavro export 形式 NAME.DSN 出力ファイル"),
          english ? std::string("  tavro tabulate NAME.DSN --method N --items LIST")
                  : U8(u8"  tavro tabulate NAME.DSN --method 番号 --items 項目"),
          english ? std::string("  tavro crosstab NAME.DSN --script FILE")
                  : U8(u8"  tavro crosstab NAME.DSN --script ファイル")})
      EXPECT_NE(r.stdoutText.find(line), std::string::npos) << line;
  }
}

// On a terminal a long job says how far it is on one line, and takes the line
// away again at the end.
TEST_F(BatchRun, AProgressLineOnATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  std::vector<std::string> envStrings = RunEnvironment({{"LANG", "C.UTF-8"}, {"HOME", dir}});
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = prog + "/tavro";
  std::vector<std::string> args = {exe, "export", "sav", "SAMPLE.DSN", "p.sav"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0 || chdir(work.c_str()) != 0) _exit(126);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(seen.find("\rexporting 1/2 1 / 300"), std::string::npos) << seen;
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K");
  EXPECT_TRUE(Exists("work/p.sav"));
}

}  // namespace
