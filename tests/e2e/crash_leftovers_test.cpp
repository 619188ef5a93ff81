// What a killed job leaves (its working files, the journal of an append that did
// not end) is put right when the set is next opened, and the user is told once;
// a second tavro that is still in the middle of its job keeps what it holds.
#include <signal.h>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

const std::string kEnter = "\r", kAltEnter = "\x1b\r";
const char8_t kUndone[] = u8"中断された作業を取り消しました。";
const char8_t kUnchanged[] = u8"元のファイルはそのままです。";
// Design change up to its last question (keep the old files?): the item names
// taken as they are, the conversion confirmed. The new design and the converted
// files stand in TEMPFILE.$$$, .$$2 and .$$3 while it waits.
const std::string kToKeepQuestion = "52" + kAltEnter + "My";

class Leftovers : public crash::CrashTest {
 protected:
  void SetUp() override {
    CrashTest::SetUp();
    Install(TwoItems(), kOld);
  }
  bool WorkFilesThere() const {
    return Exists("prog/TEMPFILE.$$$") && Exists("prog/TEMPFILE.$$2") && Exists("prog/TEMPFILE.$$3");
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
};

// A design change killed at its last question, beside the working files a
// clean-up and a copy had in the making and lines of a save whose pointer never
// came: the next start removes and cuts back all of it, says so for a second,
// and the start after that says nothing.
TEST_F(Leftovers, WhatAKilledJobLeftIsRemovedAtTheNextOpeningAndTheUserIsToldOnce) {
  const std::vector<std::string> before = Files(SetFiles());
  LiveTavro t = Start();
  ASSERT_TRUE(Type(t, kToKeepQuestion));
  ASSERT_TRUE(WorkFilesThere());
  EXPECT_EQ(Finish(t, SIGKILL).exitCode, 128 + SIGKILL);
  WriteFile("work/SAMPLE.$$A", std::string(5000, 'a'));
  WriteFile("work/SAMPLE.$$C", std::string(5000, 'c'));
  WriteFile("prog/TEMPFILE.$$P", std::string(400, '\0'));
  // A record appended after the old end, its journal on the disk, its pointer not.
  const std::string oldAnswers = ReadFile("work/SAMPLE.ANS");
  WriteFile("work/SAMPLE.ANS", oldAnswers + "r4,w,*****\r\n");
  char journal[160];
  std::snprintf(journal, sizeof journal, "TAVRO APPEND\r\nPENDING\r\nANS %+017d\r\nMARK %+017d\r\nEND\r\n",
                static_cast<int>(oldAnswers.size()), -1);
  WriteFile("work/SAMPLE.$$L", journal);

  TavroRun r = Run("<ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Shown(r, kUndone) && Shown(r, kUnchanged)) << crash::ScreensText(r);
  EXPECT_EQ(WorkingFilesLeft(), "");
  EXPECT_EQ(Files(SetFiles()), before);

  r = Run("<ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_FALSE(Shown(r, kUndone)) << crash::ScreensText(r);
  ExpectNoPhantom(0);
}

// Another tavro waits at the design change's last question on the same set and
// the same work file: a second one that starts and opens data entry meanwhile
// leaves its working files alone, and the first one then finishes its change.
// Killed instead, the first one's files go with the next start.
TEST_F(Leftovers, TheFilesOfAJobThatStillRunsAreLeftAlone) {
  const std::vector<std::string> before = Files(SetFiles());
  LiveTavro first = Start();
  ASSERT_TRUE(Type(first, kToKeepQuestion));
  ASSERT_TRUE(WorkFilesThere());
  const std::string converted = ReadFile("prog/TEMPFILE.$$3");

  // Data entry does not open while the design change runs; it says why.
  TavroRun second = Run("1<DUMP><ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(Shown(second, u8"D:\\SAMPLE.DSN は他の端末で保守作業中です。")) << crash::ScreensText(second);
  EXPECT_FALSE(second.ScreenHas(0, "[ ID = ")) << crash::ScreensText(second);
  EXPECT_FALSE(Shown(second, kUndone)) << crash::ScreensText(second);
  EXPECT_TRUE(WorkFilesThere());
  EXPECT_EQ(ReadFile("prog/TEMPFILE.$$3"), converted);

  // The old files not kept: the converted set goes in.
  ASSERT_TRUE(Type(first, "n"));
  EXPECT_EQ(Finish(first).exitCode, 0);
  EXPECT_EQ(Records(), kOld);
  EXPECT_EQ(WorkingFilesLeft(), "");

  Install(TwoItems(), kOld);
  LiveTavro killed = Start();
  ASSERT_TRUE(Type(killed, kToKeepQuestion));
  Finish(killed, SIGKILL);
  ASSERT_TRUE(WorkFilesThere());
  TavroRun next = Run("<ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
  EXPECT_TRUE(Shown(next, kUndone)) << crash::ScreensText(next);
  EXPECT_EQ(WorkingFilesLeft(), "");
  EXPECT_EQ(Files(SetFiles()), before);
}

}  // namespace
