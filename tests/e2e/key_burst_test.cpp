// Keys that arrive together (a paste, an ssh link, a fast typist, a barcode
// scanner typing a code and RETURN) reach tavro in one read on a real terminal:
// every one of them is acted on, in order, and the rest of a burst goes on into
// the next item, field or screen. Only a question whose answer deletes or
// replaces data is never answered by keys typed before it appeared.
#include "crash_support.h"
#include "pty_support.h"

namespace {

using crash::Design;
using crash::Record;

// Keys as an xterm sends them.
const std::string kLeft = "\x1b[D";
const std::string kBs = "\x7f";
const std::string kRollDown = "\x1b[5~";   // Page Up: the record before
const std::string kF5 = "\x1b[15~";        // delete the record

class KeyBurst : public crash::CrashTest {
 protected:
  void TearDown() override {
    term.Kill();
    crash::CrashTest::TearDown();
  }
  static Design Items(int n) {
    Design d;
    for (int i = 1; i <= n; ++i) d.names.push_back("Q" + std::to_string(i));
    return d;
  }
  bool Start() { return term.Start(prog, work, 80, 25, "xterm-256color"); }
  bool Key(const std::string& bytes) { return term.Key(bytes); }
  PtyTavro term;
};

// Three answers with their RETURNs, sent from the main menu in one write: the
// menu takes its "1", and each answer lands in its own item of a new record,
// which the last RETURN saves. The files are those of the two records.
TEST_F(KeyBurst, PastedAnswersFillOneItemEach) {
  const std::vector<Record> old = {{"r1", "x", "p"}};
  Install(Items(3), old);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Key("1" "1\r25\r3\r"));
  const fixture::Answers expected = fixture::AnswerFiles({{"r1", "x", "p"}, {"1", "25", "3"}});
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), expected.ans);
  EXPECT_EQ(Bytes("work/SAMPLE.PTR"), expected.ptr);
  EXPECT_EQ(term.End(), 0);
}

// Keys waiting while the item rows scroll cut the scrolling short, but they
// are typed into the item they were meant for: SHIFT+HOME/CLR goes to the last
// of 30 items (21 rows show), and the answer after it lands there.
TEST_F(KeyBurst, KeysTypedDuringAScrollGoToTheItemReached) {
  Install(Items(30), {});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Key("1"));
  ASSERT_TRUE(Key("\x1b[1;2H" "abc\r"));
  std::vector<Record> expected = {Record(30)};
  expected[0][29] = "abc";
  EXPECT_EQ(Records(), expected);
  EXPECT_EQ(term.End(), 0);
}

// UTF-8 from the terminal, Shift-JIS in the answer file.
TEST_F(KeyBurst, PastedJapaneseAnswersAreStoredAsShiftJis) {
  Install(Items(2), {});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Key("1"));
  ASSERT_TRUE(Key(U8(u8"あいう\rえお\r")));
  const fixture::Answers expected = fixture::AnswerFiles({{"あいう", "えお"}});
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), expected.ans);
  EXPECT_EQ(Bytes("work/SAMPLE.PTR"), expected.ptr);
  EXPECT_EQ(term.End(), 0);
}

// Editing keys in one write each act, and the keys after them too. The field
// holds "abcd" with the cursor after it; what follows the burst (a later
// write) shows where the cursor was left.
TEST_F(KeyBurst, EditingKeysInOneWriteAllAct) {
  struct Case {
    const char* what;
    std::string burst, after;
    std::string stored;
  } cases[] = {
      {"left x y z", kLeft + "xyz", "\r", "abcxyzd"},
      {"BS a b", kBs + "ab", "\r", "abcab"},
      {"left left left", kLeft + kLeft + kLeft, "X\r", "aXbcd"},
      {"BS BS BS", kBs + kBs + kBs, "\r", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(Items(1), {});
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(Key("abcd"));
    ASSERT_TRUE(Key(c.burst));
    ASSERT_TRUE(Key(c.after));   // RETURN on the last item saves the record
    EXPECT_EQ(Records(), (std::vector<Record>{{c.stored}}));
    EXPECT_EQ(term.End(), 0);
  }
}

// A burst that runs into a question whose "y" deletes or rewrites data leaves
// it standing: the "y" of the burst is dropped, and only a key typed after the
// question appeared answers it.
TEST_F(KeyBurst, ADestructiveQuestionIsNotAnsweredByTheBurst) {
  const std::vector<Record> two = {{"r1", "x"}, {"r2", "y"}};
  // Record 2 deleted in data entry (f･5).
  Install(Items(2), two);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Key("1"));
  ASSERT_TRUE(Key(kRollDown + kF5 + "y"));
  EXPECT_EQ(Records(), two);
  ASSERT_TRUE(Key("y"));
  EXPECT_EQ(Records(), (std::vector<Record>{{"r1", "x"}}));
  EXPECT_EQ(term.End(), 0);

  // Clean-up from the main menu through the maintenance menu: an abandoned line
  // before the records stays until the question is answered.
  Install(Items(2), two);
  const fixture::Answers clean = fixture::AnswerFiles(two);
  const std::string garbage = "ｺﾞﾐ$,old,*****\r\n";
  std::string ptr;
  for (int32_t p : fixture::Pointers(clean.ptr)) ptr += fixture::Entry(p + static_cast<int32_t>(garbage.size()));
  WriteFile("work/SAMPLE.ANS", garbage + clean.ans);
  WriteFile("work/SAMPLE.PTR", ptr);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Key("33y"));
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), garbage + clean.ans);
  ASSERT_TRUE(Key("y"));
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), clean.ans);
  EXPECT_EQ(Bytes("work/SAMPLE.PTR"), clean.ptr);
  EXPECT_EQ(term.End(), 0);
}

}  // namespace
