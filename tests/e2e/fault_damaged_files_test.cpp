// Damaged data files met by the jobs: a NAME.PTR whose size is no multiple of 4,
// a NAME.ANS shorter than its pointers say, a NAME.ANS saved with LF line ends,
// a record line of 100,000 bytes. Each job gives a clear message or works, never
// crashes, and never writes over the records that are there.
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

const char8_t kMismatch[] = u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。";

class DamagedFiles : public crash::CrashTest {
 protected:
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    d.rules = {fixture::RuleLine(0), fixture::RuleLine(2)};
    return d;
  }
  void Put(const std::string& ans, const std::string& ptr) {
    Install(TwoItems(), {});
    WriteFile("work/SAMPLE.ANS", ans);
    WriteFile("work/SAMPLE.PTR", ptr);
    WriteFile("work/SAMPLE.CSV", "c1\r\nc2\r\nc3\r\n");
  }
  static std::string Offsets(std::initializer_list<int32_t> offsets) {
    std::string s;
    for (int32_t o : offsets) s += fixture::Entry(o);
    return s;
  }
  static std::map<std::string, std::string> Beeps() { return {{"TAVRO_DUMP_BEEPS", "1"}}; }
};

// Keys of the jobs, each back at the main menu and out.
const std::string kNewRecord = "1new<ESC><ESC>y";
const std::string kCleanUp = "33y<ENTER><ESC><ESC>y";
const std::string kExport = "34<ENTER>y<ENTER><ENTER><F1><F10><ENTER><ESC><ESC>y";
const std::string kImport = "35<ENTER><ENTER><ENTER><F10>y<ENTER><ESC><ESC>y";  // item 2, flagged
const std::string kDesignChange = "52<S-ENTER>Myn<ENTER><ESC>y";
const std::string kRecord3 = "1<F3><BS><BS>3<ENTER><ENTER><ESC><ESC>y";
const std::string kRecord1 = "1<F3><BS><BS>1<ENTER><ENTER><ESC><ESC>y";

// Two bytes after the last entry (a copy cut short, another program): every job
// counts the whole entries; a job that rewrites NAME.PTR leaves whole entries.
TEST_F(DamagedFiles, APointerFileWithATailOfTwoBytes) {
  const std::string ans = "r1,x,*****\r\nr2,y,*****\r\n", ptr = Offsets({0, 12}) + "\x07\x00";
  const std::vector<Record> two = {{"r1", "x"}, {"r2", "y"}};
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Record> after;
  } cases[] = {
      {"a new record", kNewRecord, {{"r1", "x"}, {"r2", "y"}, {"new", ""}}},
      {"clean-up", kCleanUp, two},
      {"CSV export", kExport, two},
      {"design change", kDesignChange, two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ans, ptr);
    TavroRun r = Run(c.keys, {}, Beeps());
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
    EXPECT_FALSE(Shown(r, kMismatch)) << crash::ScreensText(r);
    EXPECT_EQ(Records(), c.after);
    const size_t size = Bytes("work/SAMPLE.PTR").size();
    EXPECT_TRUE(size % 4 == 0 || Bytes("work/SAMPLE.PTR") == ptr) << size;
  }
}

// Pointers that lead past the end of NAME.ANS or into the middle of a line, and
// an answer file whose lines end in LF alone (each "line" runs on to the end of
// the file): every job that reads the records says the two files do not match
// and changes nothing.
TEST_F(DamagedFiles, PointersThatLeadNowhereAreToldAndNothingIsWritten) {
  const std::string lines = "r1,x,*****\r\nr2,y,*****\r\n";
  struct Set {
    const char* what;
    std::string ans, ptr;
  } sets[] = {
      {"NAME.ANS shorter than a pointer", lines, Offsets({0, 12, 100})},
      {"a pointer into a line", lines, Offsets({0, 12, 15})},
      {"LF line ends", "r1,x,*****\nr2,y,*****\nr3,z,*****\n", Offsets({0, 11, 22})},
  };
  // Record 1 of the LF-only file: its "line" holds every record.
  {
    SCOPED_TRACE("LF line ends, record 1");
    Put(sets[2].ans, sets[2].ptr);
    TavroRun r = Run(kRecord1, {}, Beeps());
    EXPECT_TRUE(Shown(r, kMismatch)) << crash::ScreensText(r);
    EXPECT_EQ(Bytes("work/SAMPLE.ANS"), sets[2].ans);
  }
  // Data entry on the record (a record that cannot be loaded cannot be edited
  // and saved over its neighbours); the jobs that go through every record.
  const std::string jobs[] = {kRecord3, kCleanUp, kExport, kImport, kDesignChange};
  for (const Set& s : sets) {
    for (const std::string& keys : jobs) {
      SCOPED_TRACE(std::string(s.what) + ": " + keys);
      Put(s.ans, s.ptr);
      // The jobs that go through every record read the LF-only file as the
      // record store always has (each record up to the end of the file; an
      // import then writes each anew with its CR LF), and a clean-up copies from
      // a pointer into a line up to the next CR LF: none loses anything.
      const bool lfOnly = s.ans.find('\r') == std::string::npos;
      if (lfOnly && (keys == kExport || keys == kDesignChange || keys == kImport)) continue;
      if (s.ptr == sets[1].ptr && keys == kCleanUp) continue;
      TavroRun r = Run(keys, {}, Beeps());
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
      EXPECT_TRUE(Shown(r, kMismatch)) << crash::ScreensText(r);
      EXPECT_EQ(Bytes("work/SAMPLE.ANS"), s.ans);
      EXPECT_EQ(Bytes("work/SAMPLE.PTR"), s.ptr);
      EXPECT_FALSE(Exists("work/SAMPLE.$$J"));
    }
  }
}

// A record of 100,000 bytes between two short ones: shown (its answer as far as
// a field holds it), kept byte for byte by the jobs that move lines, and the
// records around it rewritten without touching it.
TEST_F(DamagedFiles, ALineOfAHundredThousandBytes) {
  const std::string longLine = "r2," + std::string(100000, 'L') + ",*****\r\n";
  const std::string ans = "r1,x,*****\r\n" + longLine + "r3,z,*****\r\n";
  const std::string ptr = Offsets({0, 12, static_cast<int32_t>(12 + longLine.size())});
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"shown", "1<F3><BS><BS>2<ENTER><DUMP><ESC><ESC>y"},
      {"its neighbours edited", "1<F3><BS><BS>1<ENTER><DEL><DEL>s1<F3><BS>3<ENTER><DEL><DEL>s3<ESC><ESC>y"},
      {"clean-up", "33y<ESC><ESC>y"},
      {"CSV export", "34<ENTER>y<ENTER><ENTER><F1><F10><ESC><ESC>y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ans, ptr);
    TavroRun r = Run(c.keys, {}, Beeps());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(Shown(r, kMismatch)) << crash::ScreensText(r);
    EXPECT_TRUE(Consistent());
    std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][1], std::string(100000, 'L'));
    EXPECT_NE(Bytes("work/SAMPLE.ANS").find(longLine), std::string::npos);
  }
  Put(ans, ptr);
  TavroRun r = Run(cases[0].keys);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)).substr(0, 20), U8(u8"    2] Q2･ LLLLLLL"));
}

}  // namespace
