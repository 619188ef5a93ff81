// Files that vanish or change while tavro waits for the user: between a job's
// question and its work, and while a record is on the entry screen (another
// program, a second tavro on the same folder). tavro is started on a key pipe;
// the test changes the files while it waits for a key.
#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

// Keys as a terminal sends them.
const std::string kEnter = "\r", kEsc = "\x1b", kRollDown = "\x1b[5~", kDel = "\x1b[3~", kF10 = "\x1b[21~";

const char8_t kMismatch[] = u8"D:\\SAMPLE.PTR と D:\\SAMPLE.ANS の関係が変です。";
const char8_t kChanged[] = u8"作業に失敗しました。 データファイルが他で変更されたため、保存しません。";

class ChangedFiles : public crash::CrashTest {
 protected:
  static Design TwoItems() {
    Design d;
    d.names = {"Q1", "Q2"};
    d.rules = {fixture::RuleLine(0), fixture::RuleLine(2)};
    return d;
  }
  void SetUp() override {
    CrashTest::SetUp();
    Install(TwoItems(), kOld);
  }
  void Replace(const std::vector<Record>& records) {
    fixture::Answers a = fixture::AnswerFiles(records);
    WriteFile("work/SAMPLE.ANS", a.ans);
    WriteFile("work/SAMPLE.PTR", a.ptr);
  }
  // Starts tavro, types `before`, changes the files, types `after`, ends it.
  TavroRun Around(const std::string& before, const std::function<void()>& change, const std::string& after) {
    LiveTavro t = Start({{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_TRUE(Type(t, before));
    change();
    EXPECT_TRUE(Type(t, after));
    return Finish(t);
  }
  const std::vector<Record> kOld = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
};

// Record 2 is on the screen, edited, when another program changes the set; the
// save checks that RecordId 2 still leads to the line it read. Where it does not,
// nothing is written over the other program's record without the clerk's word.
TEST_F(ChangedFiles, ARecordOnTheScreenIsNotSavedOverAnotherOne) {
  const std::vector<Record> inserted = {{"r1", "x"}, {"new", "q"}, {"r2", "y"}, {"r3", "z"}};
  const std::vector<Record> cleaned = {{"r2", "y"}, {"r1", "x"}, {"r3", "z"}};
  struct Case {
    const char* what;
    std::string keys;                  // from the main menu to the edited record
    std::function<void()> change;
    std::vector<Record> after;         // what the files hold at the end
    const char8_t* told;               // what the clerk is shown (nullptr: nothing)
  } cases[] = {
      // Record 2 now holds other values: the clerk chooses item by item, and
      // RETURN keeps what this screen changed (Q1) and the other's Q2.
      {"a record inserted before it", "1" + kRollDown + kRollDown + kDel + kDel + "s2",
       [&] { Replace(inserted); }, {{"r1", "x"}, {"s2", "q"}, {"r2", "y"}, {"r3", "z"}},
       u8"ID = 2 は他の端末で変更されました。"},
      // The new record takes the next free RecordId.
      {"a record appended while a new one is typed", "1new", [&] { Replace(inserted); },
       {{"r1", "x"}, {"new", "q"}, {"r2", "y"}, {"r3", "z"}, {"new", ""}},
       u8"他の端末で追加があったため ID = 5 に保存しました。"},
      // The same lines in another order (as a clean-up of another program might
      // leave them): record 2 is still its line, and it is saved there.
      {"its line moved", "1" + kRollDown + kRollDown + kDel + kDel + "s2",
       [&] {
         fixture::Answers a = fixture::AnswerFiles(cleaned);
         std::vector<int32_t> p = fixture::Pointers(a.ptr);
         WriteFile("work/SAMPLE.ANS", a.ans);
         WriteFile("work/SAMPLE.PTR", fixture::Entry(p[1]) + fixture::Entry(p[0]) + fixture::Entry(p[2]));
       },
       {{"r1", "x"}, {"s2", "y"}, {"r3", "z"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(TwoItems(), kOld);
    // Leaving the record saves it: ROLL DOWN, then RETURN for a message.
    TavroRun r = Around(c.keys, c.change, kRollDown + kEnter);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Records(), c.after);
    EXPECT_TRUE(Consistent());
    EXPECT_FALSE(Shown(r, kChanged)) << crash::ScreensText(r);
    if (c.told) {
      EXPECT_TRUE(Shown(r, c.told)) << crash::ScreensText(r);
    } else {
      EXPECT_FALSE(Shown(r, u8"他の端末")) << crash::ScreensText(r);
    }
  }
}

// A job's question stands while its files vanish or are cut short: the job
// says what it found and writes nothing over what is there.
TEST_F(ChangedFiles, FilesThatChangeWhileAJobAsksAreFoundOut) {
  const std::string cutAns = fixture::AnswerFiles({{"r1", "x"}}).ans;
  auto cut = [&] { WriteFile("work/SAMPLE.ANS", cutAns); };
  auto gone = [&](const char* rel) { return [this, rel] { std::filesystem::remove(dir + "/" + rel); }; };
  struct Case {
    const char* what;
    std::string keys;   // up to the question
    std::function<void()> change;
    std::string answer;
    const char8_t* message;
  } cases[] = {
      {"clean-up, NAME.ANS cut short", "33", cut, "y" + kEnter, kMismatch},
      {"clean-up, NAME.ANS gone", "33", gone("work/SAMPLE.ANS"), "y" + kEnter,
       u8"データの読み込みにエラーがありました。2"},
      {"design change, NAME.ANS cut short", "52\x1b\rM", cut, "y" + kEnter, kMismatch},
      {"CSV import, the CSV gone", "35" + kEnter + kEnter + kEnter + kF10, gone("work/SAMPLE.CSV"), "y" + kEnter,
       u8"データの読み込みにエラーがありました。D:\\SAMPLE.CSV"},
      {"CSV import, NAME.ANS cut short", "35" + kEnter + kEnter + kEnter + kF10, cut, "y" + kEnter, kMismatch},
      {"backup, NAME.ANS gone", "31X" + kEnter, gone("work/SAMPLE.ANS"), "y" + kEnter,
       u8"ファイル D:\\SAMPLE.ANS がみつかりません。"},
      {"restore, the backup's answers gone", "32B" + kEnter, gone("work/B.BKQ"), "y" + kEnter,
       u8"ファイル D:\\B.BKQ がみつかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(TwoItems(), kOld);
    WriteFile("work/SAMPLE.CSV", "c1\r\nc2\r\nc3\r\n");
    fixture::Answers b = fixture::AnswerFiles({{"b1", "p"}, {"b2", "q"}});
    WriteFile("work/B.BKF", fixture::DesignFile(TwoItems()));
    WriteFile("work/B.BKS", b.ptr);
    WriteFile("work/B.BKQ", b.ans);
    std::vector<std::string> changed;
    TavroRun r = Around(c.keys, [&] {
      c.change();
      changed = Files(SetFiles());
    }, c.answer);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Shown(r, c.message)) << crash::ScreensText(r);
    EXPECT_EQ(Files(SetFiles()), changed);
    EXPECT_FALSE(Exists("work/SAMPLE.$$J"));
  }
}

}  // namespace
