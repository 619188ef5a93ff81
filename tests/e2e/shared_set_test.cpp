// Several clerks on one survey: two or three tavro processes on the same file
// set, each on a terminal of its own (a pseudo-terminal here), as people at
// several terminals of one server would work. Whatever order they save in, no
// record is lost or mixed: new records take the next free RecordId, an edit of a
// record changed elsewhere is settled item by item, a job that rewrites the
// whole set waits for the clerks (and they for it), and a reader counts every
// record whole while others key in.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <regex>
#include <thread>

#include "crash_support.h"
#include "pty_support.h"
#include "tests/platform/virtual_terminal.h"

namespace {

using crash::Design;
using crash::Record;

// Keys as an xterm sends them.
const std::string kEsc = "\x1b", kHome = "\x1b[H", kDel = "\x1b[3~", kBs = "\x7f", kRight = "\x1b[C";
const std::string kRollUp = "\x1b[6~";     // Page Down: the next record
const std::string kRollDown = "\x1b[5~";   // Page Up: the record before
const std::string kF3 = "\x1bOR", kF4 = "\x1bOS", kF10 = "\x1b[21~", kF1 = "\x1bOP";

const std::vector<Record> kThree = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};

class SharedSet : public crash::CrashTest {
 protected:
  void SetUp() override {
    crash::CrashTest::SetUp();
    Install(TwoItems(), kThree);
  }
  void TearDown() override {
    for (PtyTavro& t : clerks) t.Kill();
    crash::CrashTest::TearDown();
  }
  bool Open(PtyTavro& t, const std::map<std::string, std::string>& env = {}) {
    return t.Start(prog, work, 80, 25, "xterm-256color", env);
  }
  // The screen as the terminal shows it now, row y (1-based), without trailing blanks.
  // (East-Asian ambiguous characters such as ● are two cells, as tavro lays them out.)
  static std::string Row(const PtyTavro& t, int y) {
    VirtualTerminal vt(true);
    vt.Run(t.seen);
    return RightTrimmed(vt.Row(y - 1));
  }
  static std::string ScreenText(const PtyTavro& t) {
    VirtualTerminal vt(true);
    vt.Run(t.seen);
    std::string out;
    for (int r = 0; r < 25; ++r) out += RightTrimmed(vt.Row(r)) + "\n";
    return out;
  }
  // Whether the terminal was sent the text since `from` (a message that stands
  // for a second is gone from the screen again by the time it is looked at).
  // The terminal is sent only the cells that change: a text with blanks in it
  // may come in pieces.
  static bool Sent(const PtyTavro& t, const char8_t* text, size_t from = 0) {
    return t.seen.find(U8(text), from) != std::string::npos;
  }
  // Waits (a few seconds at most) for what a terminal shows by itself: the
  // clock's second goes round, a printer stops taking bytes.
  static bool WaitUntil(PtyTavro& t, const std::function<bool()>& shown) {
    for (int i = 0; i < 40; ++i) {
      if (shown()) return true;
      usleep(250000);
      t.Settle(10);
    }
    return shown();
  }
  // Goes to record `id` with f･3, and to its first item (HOME/CLR).
  static std::string ToRecord(int id) { return kF3 + std::string(12, '\x7f') + std::to_string(id) + "\r" + kHome; }

  PtyTavro clerks[3];
  PtyTavro& a = clerks[0];
  PtyTavro& b = clerks[1];
  PtyTavro& c = clerks[2];
};

// Three clerks open data entry at once, each on the new record after the last
// one (ID 4), and save in turn: each record lands, under the next free RecordId,
// and the clerks are told when theirs was not the one on the screen.
TEST_F(SharedSet, NewRecordsOfThreeClerksAllLandWithConsecutiveIds) {
  for (PtyTavro& t : clerks) {
    ASSERT_TRUE(Open(t));
    ASSERT_TRUE(t.Key("1"));
    EXPECT_NE(Row(t, 2).find("[ ID = 4 ]"), std::string::npos) << ScreenText(t);
  }
  const std::string tag[3] = {"a", "b", "c"};
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 3; ++k) {
      const std::string v = tag[k] + std::to_string(round);
      ASSERT_TRUE(clerks[k].Key(v + "\r"));
      ASSERT_TRUE(clerks[k].Key(v + "q2\r"));   // RETURN on the last item saves the record
      const int saved = 4 + 3 * round + k;
      // Only the first clerk's record keeps the RecordId it was typed under.
      if (round > 0 || k > 0) {
        EXPECT_NE(Row(clerks[k], 24).find(U8(u8"他の端末で追加があったため ID = ") + std::to_string(saved) +
                                               U8(u8" に保存しました。")),
                  std::string::npos)
            << ScreenText(clerks[k]);
      }
      EXPECT_NE(Row(clerks[k], 2).find("[ ID = " + std::to_string(saved + 1) + " ]"), std::string::npos)
          << ScreenText(clerks[k]);
    }
  }
  std::vector<Record> expected = kThree;
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 3; ++k) {
      const std::string v = tag[k] + std::to_string(round);
      expected.push_back({v, v + "q2"});
    }
  EXPECT_EQ(Records(), expected);
  EXPECT_TRUE(Consistent());
  for (PtyTavro& t : clerks) EXPECT_EQ(t.End(), 0);
}

// Two clerks edit record 2 at once. The second to save sees the other's values
// beside its own for the items that differ, and chooses item by item; ESC keeps
// the other's record. Nothing is written over without the clerk's word.
TEST_F(SharedSet, EditsOfOneRecordAreSettledItemByItem) {
  for (PtyTavro* t : {&a, &b}) {
    ASSERT_TRUE(Open(*t));
    ASSERT_TRUE(t->Key("1"));
    ASSERT_TRUE(t->Key(ToRecord(2)));
  }
  // A changes Q1 and leaves the record (ROLL UP saves it).
  ASSERT_TRUE(a.Key(kDel + kDel + "A1\r"));
  ASSERT_TRUE(a.Key(kRollUp));
  EXPECT_EQ(Records()[1], (Record{"A1", "y"}));
  // B changed Q2 only: the choice offers A's Q1 (B left it as it was) and B's Q2.
  ASSERT_TRUE(b.Key("\r" + kDel + "B2"));
  ASSERT_TRUE(b.Key(kRollUp));
  const std::string screen = ScreenText(b);
  EXPECT_NE(screen.find(U8(u8"ID = 2 は他の端末で変更されました。")), std::string::npos) << screen;
  EXPECT_NE(screen.find(U8(u8"○ この端末 r2")), std::string::npos) << screen;
  EXPECT_NE(screen.find(U8(u8"● 他の端末 A1")), std::string::npos) << screen;
  EXPECT_NE(screen.find(U8(u8"● この端末 B2")), std::string::npos) << screen;
  EXPECT_NE(screen.find(U8(u8"○ 他の端末 y")), std::string::npos) << screen;
  ASSERT_TRUE(b.Key("\r"));
  EXPECT_EQ(Records()[1], (Record{"A1", "B2"}));

  // Both change Q1, B also Q2: B takes A's Q1 with → and keeps its own Q2.
  for (PtyTavro* t : {&a, &b}) ASSERT_TRUE(t->Key(ToRecord(2)));
  ASSERT_TRUE(a.Key(kDel + kDel + "A3"));
  ASSERT_TRUE(a.Key(kRollUp));
  ASSERT_TRUE(b.Key(kDel + kDel + "B3\r" + kDel + kDel + "B4"));
  ASSERT_TRUE(b.Key(kRollUp));
  EXPECT_NE(ScreenText(b).find(U8(u8"● この端末 B3")), std::string::npos) << ScreenText(b);
  ASSERT_TRUE(b.Key(kRight));
  EXPECT_NE(ScreenText(b).find(U8(u8"● 他の端末 A3")), std::string::npos) << ScreenText(b);
  ASSERT_TRUE(b.Key("\r"));
  EXPECT_EQ(Records()[1], (Record{"A3", "B4"}));

  // ESC: A's record stays as A saved it; B's screen shows it.
  for (PtyTavro* t : {&a, &b}) ASSERT_TRUE(t->Key(ToRecord(2)));
  ASSERT_TRUE(a.Key("\r" + kDel + kDel + "A5"));
  ASSERT_TRUE(a.Key(kRollUp));
  ASSERT_TRUE(b.Key(kDel + kDel + "B5"));
  ASSERT_TRUE(b.Key(kRollUp));
  ASSERT_TRUE(b.Key(kEsc));
  ASSERT_TRUE(WaitUntil(b, [&] { return ScreenText(b).find(U8(u8"は他の端末で変更されました")) == std::string::npos; }));
  EXPECT_EQ(Records(), (std::vector<Record>{{"r1", "x"}, {"A3", "A5"}, {"r3", "z"}}));
  ASSERT_TRUE(b.Key(ToRecord(2)));
  EXPECT_NE(Row(b, 3).find(U8(u8"1] Q1･ A3")), std::string::npos) << ScreenText(b);
  EXPECT_TRUE(Consistent());
  for (PtyTavro* t : {&a, &b}) EXPECT_EQ(t->End(), 0);
}

// A clean-up is refused while a clerk is in data entry, and data entry while a
// clean-up runs; the main menu says how many others have the set open. A clerk
// killed with kill -9 holds nothing: the clean-up goes ahead at once.
TEST_F(SharedSet, WholeSetJobsAndClerksWaitForEachOther) {
  // Abandoned lines for the clean-up to sweep out.
  fixture::Answers files = fixture::AnswerFiles(kThree);
  WriteFile("work/SAMPLE.ANS", "\xBA\xDE\xD0\x24old,line,*****\r\n" + files.ans);
  std::string ptr;
  for (int32_t p : fixture::Pointers(files.ptr)) ptr += fixture::Entry(p + 20);
  WriteFile("work/SAMPLE.PTR", ptr);
  const std::vector<std::string> before = Files(SetFiles());

  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(b));
  EXPECT_EQ(Row(b, 3), U8(u8"   対象 : D:\\SAMPLE.DSN  テスト調査"));
  ASSERT_TRUE(a.Key("1"));
  ASSERT_NE(Row(a, 2).find("[ ID = 4 ]"), std::string::npos) << ScreenText(a);
  // B's main menu counts A once the clock has gone round.
  const std::string counted = U8(u8"   対象 : D:\\SAMPLE.DSN  テスト調査  (他の端末 1 台で使用中)");
  EXPECT_TRUE(WaitUntil(b, [&] { return Row(b, 3) == counted; })) << ScreenText(b);

  size_t mark = b.seen.size();
  ASSERT_TRUE(b.Key("3"));
  ASSERT_TRUE(b.Key("3"));
  EXPECT_TRUE(Sent(b, u8"は他の端末でデータ入力中です。", mark)) << ScreenText(b);
  EXPECT_FALSE(Sent(b, u8"の整理を行います", mark));
  EXPECT_EQ(Files(SetFiles()), before);

  // A is killed in the middle of its entry: the kernel gives its locks back.
  a.Kill();
  mark = b.seen.size();
  ASSERT_TRUE(b.Key("3"));
  ASSERT_TRUE(Sent(b, u8"の整理を行います。Ok", mark)) << ScreenText(b);
  // While B's clean-up stands at its question, data entry does not open.
  PtyTavro& late = clerks[2];
  ASSERT_TRUE(Open(late));
  mark = late.seen.size();
  ASSERT_TRUE(late.Key("1"));
  EXPECT_TRUE(Sent(late, u8"は他の端末で保守作業中です。", mark)) << ScreenText(late);
  EXPECT_EQ(Row(late, 2).find("[ ID ="), std::string::npos);
  ASSERT_TRUE(b.Key("y"));
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), files.ans);
  EXPECT_EQ(Records(), kThree);
  EXPECT_EQ(WorkingFilesLeft(), "");
  ASSERT_TRUE(b.Key(kEsc));
  ASSERT_TRUE(late.Key("1"));
  EXPECT_NE(Row(late, 2).find("[ ID = 4 ]"), std::string::npos) << ScreenText(late);
  EXPECT_EQ(late.End(), 0);
  EXPECT_EQ(b.End(), 0);
}

// A printout that waits for the printer (its device takes no more) reads its
// records one turn at a time: a clerk saves meanwhile as if it were not there,
// but cannot insert records (that would renumber them under the printout), and
// a clean-up waits for it. Once the printer takes the rest, the printout ends
// with every record as it was when it began.
TEST_F(SharedSet, APrintoutWaitingForThePrinterKeepsTheRecordsNumberedButLetsClerksSave) {
  std::vector<Record> many;
  for (int i = 1; i <= 1000; ++i) many.push_back({"p" + std::to_string(i), "x"});
  Install(TwoItems(), many);
  const std::string fifo = work + "/PRN.DEV";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);   // read only later: the device fills
  ASSERT_GE(fd, 0);
  WriteFile("prog/TAVSET.INI", "PRINTER=D:\\PRN.DEV\r\n");

  PtyTavro& printer = clerks[2];
  ASSERT_TRUE(Open(printer));
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(b));
  ASSERT_TRUE(a.Key("1"));
  // Data printout of every record, 99 columns an answer, on a printer of 999.
  ASSERT_TRUE(printer.Key("22\r\r" + kBs + "99\r" + kBs + kBs + "999\r"));
  ASSERT_TRUE(printer.Key("\r"));
  // It stops where the device is full, a third of the way: the record it shows
  // stays the same.
  std::string shown;
  ASSERT_TRUE(WaitUntil(printer, [&] {
    const std::string before = shown;
    shown = Row(printer, 11);
    return shown.find("ID ") != std::string::npos && shown == before;
  })) << ScreenText(printer);
  ASSERT_EQ(shown.find("ID 1000"), std::string::npos);

  // A saves a new record and changes record 1 (it moves to the end of NAME.ANS).
  ASSERT_TRUE(a.Key("new\rn\r"));
  ASSERT_TRUE(a.Key(ToRecord(1)));
  ASSERT_TRUE(a.Key(kDel + kDel + "p1 is much longer now" + kRollUp));
  EXPECT_EQ(Records().size(), 1001u);
  EXPECT_EQ(Records()[0], (Record{"p1 is much longer now", "x"}));
  // Insert is refused while the printout reads.
  size_t mark = a.seen.size();
  ASSERT_TRUE(a.Key(kF4));
  ASSERT_TRUE(a.Key("\r"));
  EXPECT_TRUE(Sent(a, u8"他の端末でデータを読み出し中のため、挿入できません。", mark)) << ScreenText(a);
  EXPECT_EQ(Records().size(), 1001u);
  // So is a clean-up (A back in the main menu: a lone ESC is told from a key's
  // escape sequence a moment after it came).
  ASSERT_TRUE(a.Key(kEsc));
  ASSERT_TRUE(WaitUntil(a, [&] { return Row(a, 3).find(U8(u8"対象")) != std::string::npos; })) << ScreenText(a);
  mark = b.seen.size();
  ASSERT_TRUE(b.Key("33"));
  EXPECT_TRUE(Sent(b, u8"は他の端末で集計・出力・印刷に使用中です。", mark)) << ScreenText(b);

  // The printer takes the rest: every record of the printout is whole, one
  // version or the other.
  std::string got;
  char buf[65536];
  for (int i = 0; i < 400; ++i) {
    for (ssize_t k; (k = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(k));
    printer.Settle(5);
    if (got.find("1000] p1000") != std::string::npos && Row(printer, 17).find(U8(u8"印刷中")) == std::string::npos) break;
  }
  close(fd);
  ASSERT_NE(got.find("1000] p1000"), std::string::npos);
  EXPECT_EQ(got.find("1001]"), std::string::npos);
  EXPECT_EQ(got.find("\xBA\xDE"), std::string::npos);   // no abandoned line taken for a record
  EXPECT_NE(got.find("       1] p1 "), std::string::npos);   // as it was when the printout began, or after

  // Now A may insert.
  ASSERT_TRUE(a.Key("1"));
  ASSERT_TRUE(a.Key(ToRecord(2)));
  ASSERT_TRUE(a.Key(kF4));
  ASSERT_TRUE(a.Key("\r"));
  EXPECT_EQ(Records().size(), 1002u);
  EXPECT_TRUE(Consistent());
  for (PtyTavro& t : clerks) EXPECT_EQ(t.End(), 0);
}

// A simple tabulation, run again and again while another tavro appends 10,000
// records and every so often makes an earlier one longer (it moves to the end of
// NAME.ANS and its old line is given up): every count it reports is of whole
// records, each counted once. (The values are few, so that the tabulation lists
// each of them rather than lumping the rest under "その他".)
TEST_F(SharedSet, ATabulationWhileAnotherClerkAppendsCountsEveryRecordWhole) {
  constexpr int kAppended = 10000;
  const std::string grownTail = "-" + std::string(30, 'x');
  auto valueOf = [&](int k, bool grown) { return "v" + std::to_string(k % 50) + (grown ? grownTail : ""); };
  // The keys of each record, typed about a millisecond apart: the typing goes
  // on for seconds, while the tabulations run.
  std::vector<std::string> keys(1, "1");
  for (int k = 1; k <= kAppended; ++k) {
    std::string r = valueOf(k, false) + "\rw\r";
    // Every 7th record the one saved 40 before grows and moves: records the
    // scans reach late are given up under them.
    if (k % 7 == 0 && k > 40)
      r += ToRecord(3 + k - 40) + kDel + kDel + kDel + valueOf(k - 40, true) + "\r" + ToRecord(99999999);
    keys.push_back(r);
  }
  signal(SIGPIPE, SIG_IGN);
  LiveTavro writer = Start();
  ASSERT_GT(writer.pid, 0);
  std::atomic<bool> typed{false};
  const int pipe = writer.keys;
  std::thread typist([&] {
    for (const std::string& k : keys) {
      for (size_t at = 0; at < k.size();) {
        ssize_t n = write(pipe, k.data() + at, k.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
      }
      usleep(800);
    }
    typed = true;
  });

  PtyTavro& counter = clerks[0];
  const std::regex value("r[123]|v[0-9]{1,2}(-x{30})?");
  int overlapping = 0;
  auto tabulate = [&] {
    ASSERT_TRUE(Open(counter));
    for (int run = 0; run < 300; ++run) {
      const bool writing = !typed;
      std::remove((work + "/RESULT.TXT").c_str());
      // Method 3 (each value as it is) of item 1 into RESULT.TXT.
      ASSERT_TRUE(counter.Key("S3" + kBs + "1\r\r3\r"));
      ASSERT_TRUE(counter.Key(kF1 + kF10 + "\r"));
      const std::string result = Bytes("work/RESULT.TXT");
      ASSERT_NE(result, crash::kMissing) << ScreenText(counter);
      std::vector<std::string> lines;
      for (size_t b = 0, e; (e = result.find("\r\n", b)) != std::string::npos; b = e + 2)
        lines.push_back(result.substr(b, e - b));
      ASSERT_GE(lines.size(), 4u);
      // "単純集計：無加工   / ID = 1-N": N records, each counted once, each value one a record holds.
      const long records = std::atol(lines[0].c_str() + lines[0].rfind('-') + 1);
      long counted = 0;
      for (size_t i = 3; i < lines.size() && !lines[i].empty(); ++i) {
        const size_t space = lines[i].rfind(' ');
        ASSERT_NE(space, std::string::npos) << lines[i];
        ASSERT_TRUE(std::regex_match(RightTrimmed(lines[i].substr(0, space)), value))
            << "run " << run << ": " << lines[i];
        counted += std::atol(lines[i].c_str() + space + 1);
      }
      ASSERT_EQ(counted, records) << "run " << run;
      if (!writing) return;
      ++overlapping;
    }
  };
  tabulate();
  if (!typed) kill(writer.pid, SIGKILL);
  typist.join();
  // The terminal goes away once every key is typed: tavro ends.
  TavroRun end = Finish(writer);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_GE(overlapping, 3) << "the tabulations hardly ran while the records were typed";
  const std::vector<Record> all = Records();
  ASSERT_EQ(all.size(), 3u + kAppended);
  for (int k = 1; k <= kAppended; ++k) {
    const bool grown = (k + 40) % 7 == 0 && k + 40 <= kAppended;
    ASSERT_EQ(all[static_cast<size_t>(2 + k)], (Record{valueOf(k, grown), "w"})) << k;
  }
  EXPECT_TRUE(Consistent());
  EXPECT_EQ(counter.End(), 0);
}

}  // namespace
