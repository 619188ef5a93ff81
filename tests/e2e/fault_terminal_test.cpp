// The terminal going away in the middle of data entry: SIGHUP, SIGTERM, or its
// input simply ending. tavro ends through its normal exit at the key wait (exit
// status 0, the screen restored); the record in hand, saved or not, is never
// half-written: what was typed and not yet saved is dropped, what was saved
// stays.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

// Keys as a terminal sends them.
const std::string kRollDown = "\x1b[5~";   // Page Up: the record before
const std::string kDel = "\x1b[3~";

class TerminalGone : public crash::CrashTest {
 protected:
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    return d;
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}};
};

TEST_F(TerminalGone, AnUnsavedRecordIsDroppedAndASavedOneStays) {
  struct Case {
    const char* what;
    std::string keys;    // typed before the terminal goes
    int signal;          // 0: the input ends
    std::vector<Record> after;
  } cases[] = {
      {"hang-up while a new record is typed", "new", SIGHUP, kOld},
      {"hang-up while record 2 is edited", kRollDown + kDel + kDel + "s2", SIGHUP, kOld},
      {"SIGTERM while record 2 is edited", kRollDown + kDel + kDel + "s2", SIGTERM, kOld},
      {"the input ends while record 2 is edited", kRollDown + kDel + kDel + "s2", 0, kOld},
      {"hang-up after record 2 was saved", kRollDown + kDel + kDel + "s2" + kRollDown + "t", SIGHUP,
       {{"r1", "x"}, {"s2", "y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(TwoItems(), kOld);
    LiveTavro t = Start();
    ASSERT_TRUE(Type(t, "1"));
    ASSERT_TRUE(Type(t, c.keys));
    TavroRun r = Finish(t, c.signal);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Records(), c.after);
    EXPECT_TRUE(Consistent());
    // The screen at the end is the one the key wait stood on: the normal exit.
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.ScreenHas(r.screens.size() - 1, U8(u8"データ入力/編集"))) << crash::ScreensText(r);
  }
}

// In the main menu and in a dialogue the same: exit status 0, nothing written.
TEST_F(TerminalGone, ASignalAtAnyKeyWaitEndsTheProgramNormally) {
  for (const std::string& keys : {std::string(), std::string("33"), std::string("8")}) {
    SCOPED_TRACE(keys);
    Install(TwoItems(), kOld);
    const std::vector<std::string> before = Files(SetFiles());
    LiveTavro t = Start();
    ASSERT_TRUE(Type(t, keys));
    TavroRun r = Finish(t, SIGTERM);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Files(SetFiles()), before);
    EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
  }
}

// tavro on a pseudo-terminal of its own (the terminal display, as a person
// sees it), for what only a terminal does: being made smaller than 80 x 25.
// What tavro draws is read and thrown away; the test judges by the files.
class SmallTerminal : public TerminalGone {
 protected:
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    TerminalGone::TearDown();
  }
  bool Start(int cols, int rows) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    std::string slave = ptsname(master);
    Resize(cols, rows);
    std::vector<std::string> envStrings =
        RunEnvironment({{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"TAVRO_DISPLAY", "terminal"}});
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = prog + "/tavro";
    pid = fork();
    if (pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || chdir(work.c_str()) != 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      char* argv[] = {exe.data(), nullptr};
      execve(exe.c_str(), argv, envp.data());
      _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (pid < 0) return false;
    // The display reads the terminal for a moment at start (a probe of its
    // character widths) and a key typed then is lost: the first screen must be up.
    for (int i = 0; i < 4000 && seen.find("Questionnaire Analyzer") == std::string::npos; ++i) Settle(1);
    return seen.find("Questionnaire Analyzer") != std::string::npos && Settle();
  }
  void Resize(int cols, int rows) {
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  // Until tavro waits for a key with everything it wrote taken off the terminal.
  bool Settle(int looks = 2000) {
    int settled = 0;
    for (int i = 0; i < looks && settled < 5; ++i) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<size_t>(n));
      bool drained = n <= 0;
      settled = drained && WaitsForKeys(pid) ? settled + 1 : 0;
      usleep(settled ? 3000 : 5000);
    }
    return settled >= 5;
  }
  bool Key(const std::string& bytes) {
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && Settle();
  }
  int End() {
    close(master);  // the terminal goes away
    master = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t pid = -1;
  int master = -1;
  std::string seen;   // what tavro drew
};

// The delete question stands when the terminal is made too small: the "y"
// typed while only the notice shows is refused, and after the terminal is made
// large again the "n" the user gives on seeing the question counts.
TEST_F(SmallTerminal, KeysTypedWhileTheScreenIsHiddenAreRefused) {
  Install(TwoItems(), kOld);
  ASSERT_TRUE(Start(80, 25));
  ASSERT_TRUE(Key("1"));
  ASSERT_TRUE(Key(kRollDown));
  ASSERT_TRUE(Key("\x1b[15~"));   // f･5: delete record 2 ?
  Resize(70, 20);
  ASSERT_TRUE(Key(""));
  ASSERT_TRUE(Key("y"));
  Resize(100, 30);
  ASSERT_TRUE(Key(""));
  EXPECT_EQ(Records(), kOld);
  ASSERT_TRUE(Key("n"));
  EXPECT_EQ(Records(), kOld);
  // The same question on a terminal of the right size takes the "y".
  ASSERT_TRUE(Key("\x1b[15~"));
  ASSERT_TRUE(Key("y"));
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(Records(), (std::vector<Record>{{"r1", "x"}}));
}

}  // namespace
