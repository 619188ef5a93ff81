// tavro on the terminals people have, through a pseudo-terminal: whatever TERM
// names, the bytes are plain escape sequences; the screen of the line mode fits
// a terminal of that many rows; at the end, and on every signal that ends it,
// the terminal is given back as it was, and a terminal without an alternate
// screen shows what the exit background names with the cursor on its last row.
#include <signal.h>

#include "crash_support.h"
#include "pty_support.h"
#include "tests/platform/virtual_terminal.h"

namespace {

const std::string kQuit = "q";  // Q) in the main menu asks whether to quit; "y" confirms

class TerminalTypes : public crash::CrashTest {
 protected:
  void SetUp() override {
    crash::CrashTest::SetUp();
    fixture::Design d;
    d.names = {"Q1", "Q2"};
    Install(d, {{"r1", "x"}, {"r2", "y"}});
  }
  void Settings(const std::string& lines) { WriteFile("prog/TAVSET.INI", lines); }
  // What a terminal of 80 x 25 shows after replaying everything tavro wrote.
  static VirtualTerminal Replay(const std::string& bytes) {
    VirtualTerminal vt(false);
    vt.Run(bytes);
    return vt;
  }
};

TEST_F(TerminalTypes, ExitLeavesWhatTheBackgroundModeNames) {
  struct Case {
    const char* term;
    bool alternateScreen;
  } terms[] = {{"linux", false}, {"vt220", false}, {"vt100", false}, {"ansi", false}, {"xterm-256color", true}};
  for (const Case& c : terms) {
    for (const char* mode : {"/B0", "/B1", "/B2"}) {
      SCOPED_TRACE(std::string(c.term) + " " + mode);
      PtyTavro t;
      ASSERT_TRUE(t.Start(prog, work, 80, 25, c.term, {}, {mode}));
      ASSERT_TRUE(t.Key(kQuit));
      ASSERT_NE(t.seen.find(U8(u8"終了しますか")), std::string::npos);
      const size_t quitAt = t.seen.size();
      ASSERT_TRUE(t.Send("y"));
      EXPECT_EQ(t.WaitForEnd(), 0);
      EXPECT_TRUE(t.ModesRestored());
      EXPECT_EQ(t.seen.find("$<"), std::string::npos) << "terminfo padding written literally";
      const std::string end = t.seen.substr(quitAt);
      if (c.alternateScreen) {
        // The user's own screen comes back, the cursor in the shape they had.
        EXPECT_NE(end.find("\x1B[?1049l"), std::string::npos);
        EXPECT_NE(end.find("\x1B[0 q"), std::string::npos);
        continue;
      }
      VirtualTerminal vt = Replay(t.seen);
      EXPECT_EQ(vt.row, 24);
      EXPECT_EQ(vt.col, 0);
      const bool clears = std::string(mode) == "/B0";
      for (int row = clears ? 0 : 1; row < 25; ++row) {
        std::string shown = vt.Row(row);
        // Blank, or the background pattern where the graphics show through.
        for (size_t at = 0; (at = shown.find(U8(u8"▒"), at)) != std::string::npos;) shown.replace(at, 3, " ");
        EXPECT_EQ(RightTrimmed(shown), "") << "row " << row + 1 << ": " << vt.Row(row);
      }
      EXPECT_EQ(vt.clears > 0 && end.find("\x1B[J") != std::string::npos, clears);
    }
  }
}

// The commonest terminal is 80 x 24: the 24 rows of LINE0=24 (and the 20 or
// 19 of the 20-line modes) need no more; the default 25 rows still do.
TEST_F(TerminalTypes, TheRowsOfTheLineModeAreEnough) {
  struct Case {
    int line0, rows;
    bool fits;
  } cases[] = {{24, 24, true}, {20, 20, true}, {19, 19, true}, {25, 24, false}, {24, 23, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("LINE0=" + std::to_string(c.line0) + " on " + std::to_string(c.rows) + " rows");
    Settings("LINE0=" + std::to_string(c.line0) + "\r\n");
    PtyTavro t;
    const std::string notice = "at least 80 x " + std::to_string(c.line0);
    ASSERT_TRUE(t.Start(prog, work, 80, c.rows, "xterm-256color", {}, {},
                        c.fits ? "Questionnaire Analyzer" : notice));
    EXPECT_EQ(t.seen.find("at least 80 x"), c.fits ? std::string::npos : t.seen.find(notice));
    if (!c.fits) {
      EXPECT_EQ(t.End(), 0);  // keys are refused while the notice stands
      continue;
    }
    ASSERT_TRUE(t.Key(kQuit));
    ASSERT_TRUE(t.Send("y"));
    EXPECT_EQ(t.WaitForEnd(), 0);
  }
}

// Every signal whose default would end the program in raw mode ends it through
// its normal exit instead: the terminal's modes and screen come back. SIGPIPE
// is no such signal: a printer pipe that closed is an error of the printer path.
TEST_F(TerminalTypes, EverySignalThatEndsTavroGivesTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    PtyTavro t;
    ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
    ASSERT_TRUE(t.Key("1"));  // in data entry, a field waiting for a key
    const size_t before = t.seen.size();
    kill(t.pid, sig);
    EXPECT_EQ(t.WaitForEnd(), 0);
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_NE(t.seen.find("\x1B[?1049l", before), std::string::npos);
    EXPECT_NE(t.seen.find("\x1B[0 q", before), std::string::npos);
  }
  PtyTavro t;
  ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
  kill(t.pid, SIGPIPE);
  ASSERT_TRUE(t.Key(kQuit));
  EXPECT_NE(t.seen.find(U8(u8"終了しますか")), std::string::npos);
  ASSERT_TRUE(t.Send("y"));
  EXPECT_EQ(t.WaitForEnd(), 0);
}

// An input method that sends kana decomposed (か and U+3099 in one write): the
// answer is stored as が, not as か with a beep.
TEST_F(TerminalTypes, DecomposedKanaAreStoredComposed) {
  PtyTavro t;
  ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
  ASSERT_TRUE(t.Key("1"));
  ASSERT_TRUE(t.Key(U8(u8"か\u3099き\u3099")));
  ASSERT_TRUE(t.Key("\r"));
  ASSERT_TRUE(t.Key("\x1b[5~"));  // Page Up: the record before; the new one is saved
  EXPECT_EQ(t.End(), 0);
  std::vector<fixture::Record> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2][0], "がぎ");
}

}  // namespace
