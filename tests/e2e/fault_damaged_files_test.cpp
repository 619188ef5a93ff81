// Damaged data files met by the jobs: a NAME.PTR whose size is no multiple of 4,
// a NAME.ANS shorter than its pointers say, a NAME.ANS saved with LF line ends,
// a record line of 100,000 bytes. Each job gives a clear message or works, never
// crashes, and never writes over the records that are there.
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

const char8_t kMismatch[] = u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。";
const char8_t kRebuildHint[] = u8"ﾒｲﾝﾒﾆｭｰ[O)オプション]の[1) *.PTR 再構築]を実行してください。";
const char kGarbage[] = "\xBA\xDE\xD0\x24";  // the mark over an abandoned line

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

// Two bytes after the last entry (a copy cut short, another program): the jobs
// that read records count the whole entries; the jobs that rewrite the whole set
// through NAME.PTR would drop what the cut entry held, so they refuse with
// message 14 and the pointer rebuild named, and change nothing.
TEST_F(DamagedFiles, APointerFileWithATailOfTwoBytes) {
  const std::string ans = "r1,x,*****\r\nr2,y,*****\r\n", ptr = Offsets({0, 12}) + "\x07\x00";
  const std::vector<Record> two = {{"r1", "x"}, {"r2", "y"}};
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Record> after;
    bool refused;
  } cases[] = {
      {"a new record", kNewRecord, {{"r1", "x"}, {"r2", "y"}, {"new", ""}}, false},
      {"CSV export", kExport, two, false},
      {"clean-up", kCleanUp, two, true},
      {"design change", kDesignChange, two, true},
      {"CSV import", kImport, two, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ans, ptr);
    TavroRun r = Run(c.keys, {}, Beeps());
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
    EXPECT_EQ(Shown(r, kMismatch), c.refused) << crash::ScreensText(r);
    EXPECT_EQ(Shown(r, kRebuildHint), c.refused) << crash::ScreensText(r);
    EXPECT_EQ(Records(), c.after);
    if (c.refused) {
      EXPECT_EQ(Bytes("work/SAMPLE.ANS"), ans);
      EXPECT_EQ(Bytes("work/SAMPLE.PTR"), ptr);
    }
    const size_t size = Bytes("work/SAMPLE.PTR").size();
    EXPECT_TRUE(size % 4 == 0 || Bytes("work/SAMPLE.PTR") == ptr) << size;
  }
}

// The other two damages the whole-set jobs would bake in: a pointer into the
// middle of a line (its record would come out with shifted items), and an empty
// NAME.PTR beside an answer file that holds record lines (the clean-up would
// empty it, where the pointer rebuild gets every record back). Refused, nothing
// changed, no working file left; an empty NAME.PTR beside lines that are all
// garbage is no damage.
TEST_F(DamagedFiles, TheWholeSetJobsRefuseDamagedPointers) {
  const std::string lines = "r1,x,*****\r\nr2,y,*****\r\n";
  struct Set {
    const char* what;
    std::string ans, ptr;
  } sets[] = {
      {"a pointer into a line", lines, Offsets({0, 15})},
      {"an empty NAME.PTR", lines, ""},
  };
  struct Job {
    const char* what;
    std::string keys;
    bool disk = false;   // a split-input disk on B: to merge
  } jobs[] = {{"clean-up", kCleanUp},
              {"design change", kDesignChange},
              {"CSV import", kImport},
              {"merge", "72B<ENTER><ENTER><ESC><ESC><ESC>y", true}};
  for (const Set& s : sets) {
    for (const Job& j : jobs) {
      SCOPED_TRACE(std::string(s.what) + ", " + j.what);
      Put(s.ans, s.ptr);
      std::map<std::string, std::string> env = Beeps();
      if (j.disk) {
        WriteFile("disk/SURVE001.DSN", fixture::DesignFile(TwoItems()));
        fixture::Answers d = fixture::AnswerFiles({{"d1", "p"}});
        WriteFile("disk/SURVE001.ANS", d.ans);
        WriteFile("disk/SURVE001.PTR", d.ptr);
        env["TAVRO_DRIVES"] = "B=" + dir + "/disk";
      }
      TavroRun r = Run(j.keys, {}, env);
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.exitCode;
      EXPECT_TRUE(Shown(r, kMismatch)) << crash::ScreensText(r);
      EXPECT_TRUE(Shown(r, kRebuildHint)) << crash::ScreensText(r);
      EXPECT_EQ(Bytes("work/SAMPLE.ANS"), s.ans);
      EXPECT_EQ(Bytes("work/SAMPLE.PTR"), s.ptr);
      EXPECT_EQ(Bytes("work/SAMPLE.DSN"), fixture::DesignFile(TwoItems()));
      for (const char* left : {"work/SAMPLE.$$A", "work/SAMPLE.$$P", "work/SAMPLE.$$J", "prog/TEMPFILE.$$$"})
        EXPECT_FALSE(Exists(left)) << left;
    }
  }
  // The pointer rebuild then gets both records back, and the clean-up runs.
  Put(lines, "");
  TavroRun r = Run("O<ENTER><ENTER>y<ESC>33y<ENTER><ESC><ESC>y", {}, Beeps());
  EXPECT_EQ(Records(), (std::vector<Record>{{"r1", "x"}, {"r2", "y"}})) << crash::ScreensText(r);
  EXPECT_FALSE(Shown(r, kMismatch));
  // Garbage lines only beside an empty NAME.PTR: the clean-up empties the file.
  Put(std::string(kGarbage) + "x,*****\r\n", "");
  r = Run(kCleanUp, {}, Beeps());
  EXPECT_FALSE(Shown(r, kMismatch)) << crash::ScreensText(r);
  EXPECT_EQ(Bytes("work/SAMPLE.ANS"), "");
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
