// The terminal going away in the middle of data entry: SIGHUP, SIGTERM, or its
// input simply ending. tavro ends through its normal exit at the key wait (exit
// status 0, the screen restored); the record in hand, saved or not, is never
// half-written: what was typed and not yet saved is dropped, what was saved
// stays.
#include <signal.h>

#include "crash_support.h"
#include "pty_support.h"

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

// The key wait after a command of the command menu ("@") reads the terminal in
// its normal mode, outside the program's key wait. A terminal that goes away
// there ends that wait and then the program, normally, with the files as they
// were.
TEST_F(TerminalGone, DuringTheKeyWaitAfterACommand) {
  Install(TwoItems(), kOld);
  WriteFile("prog/TAVSET.INI", "CHILDMENU%\r\nA) nothing\r\ntrue@\r\nCHILDMENU%\r\n");
  PtyTavro t;
  ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
  ASSERT_TRUE(t.Key("D"));
  // The wait reads the terminal itself, not through the key wait: Settle would
  // not see it as waiting, but takes what tavro writes all the same.
  ASSERT_TRUE(t.Send("A"));
  for (int i = 0; i < 20 && t.seen.find("--- Hit Any Key --- ") == std::string::npos; ++i) t.Settle(50);
  ASSERT_NE(t.seen.find("--- Hit Any Key --- "), std::string::npos);
  close(t.master);
  t.master = -1;
  EXPECT_EQ(t.WaitForEnd(), 0);
  EXPECT_EQ(Records(), kOld);
}

// tavro on a pseudo-terminal of its own, made smaller than 80 x 25 on the way.
// What tavro draws is read and thrown away; the test judges by the files.
using SmallTerminal = TerminalGone;

// The delete question stands when the terminal is made too small: the "y"
// typed while only the notice shows is refused, and after the terminal is made
// large again the "n" the user gives on seeing the question counts.
TEST_F(SmallTerminal, KeysTypedWhileTheScreenIsHiddenAreRefused) {
  Install(TwoItems(), kOld);
  PtyTavro t;
  ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
  ASSERT_TRUE(t.Key("1"));
  ASSERT_TRUE(t.Key(kRollDown));
  ASSERT_TRUE(t.Key("\x1b[15~"));   // f･5: delete record 2 ?
  t.Resize(70, 20);
  ASSERT_TRUE(t.Key(""));
  ASSERT_TRUE(t.Key("y"));
  t.Resize(100, 30);
  ASSERT_TRUE(t.Key(""));
  EXPECT_EQ(Records(), kOld);
  ASSERT_TRUE(t.Key("n"));
  EXPECT_EQ(Records(), kOld);
  // The same question on a terminal of the right size takes the "y".
  ASSERT_TRUE(t.Key("\x1b[15~"));
  ASSERT_TRUE(t.Key("y"));
  EXPECT_EQ(t.End(), 0);
  EXPECT_EQ(Records(), (std::vector<Record>{{"r1", "x"}}));
}

}  // namespace
