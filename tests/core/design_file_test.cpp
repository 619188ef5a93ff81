// NAME.DSN byte for byte: LoadDesign and SaveDesign against small fixtures.
#include "core/design_file.h"

#include "core/design_format.h"
#include "core/file_set_swap.h"
#include "core/rule_line.h"
#include "data_files_fixture.h"
#include "ui/menus.h"

namespace {

class DesignFileTest : public DataFilesTest {
 protected:
  // Sets the target anew on each call, because a failed load empties it and one test may load
  // several files.
  void Load(const std::string& bytes) {
    Put("Q.DSN", bytes);
    Environment.targetPath = "D:\\Q.DSN";
    LoadDesign();
  }
  Text Name(int i) const { return GetChainText(Definition.itemNames[i]); }
  Text Rule(int i) const { return GetChainText(Definition.itemRules[i]); }
};

// Two items; item 2's rule line carries the flag field 0A "3", a lone LF inside
// the line.
const std::string kTwoItems =
    "顧客調査\r\n2\r\n性別\r\n感想\r\n"
    "\x01" "B\x02N\x06" "12\x07\x08" "1:2\x09\r\n"
    "\x01 \x02R\x06\x07\x08\x09\x0A" "3\r\n"
    "5\r\n20\r\n7\r\n,\r\nQ.BKF\r\nD:\\Q.CSV\x01" "1\x02" "9\r\n";

// The fixture gives each number a different value (5, 20, 7), so two fields read in the wrong
// order would show.
TEST_F(DesignFileTest, LoadsEveryLineAndSavesTheSameBytes) {
  Load(kTwoItems);
  ASSERT_EQ(Environment.targetPath, "D:\\Q.DSN");
  EXPECT_EQ(Definition.title, "顧客調査");
  EXPECT_EQ(Definition.itemCount, 2);
  EXPECT_EQ(Name(1), "性別");
  EXPECT_EQ(Name(2), "感想");
  EXPECT_EQ(Rule(1), "\x01" "B\x02N\x06" "12\x07\x08" "1:2\x09");
  // The lone LF stays inside the rule text, since only the pair CR LF ends a line.
  EXPECT_EQ(Rule(2), "\x01 \x02R\x06\x07\x08\x09\x0A" "3");
  EXPECT_EQ(Definition.nameWidth, 5);
  EXPECT_EQ(Definition.entryRows, 20);
  EXPECT_EQ(Definition.cushionLength, 7);
  EXPECT_EQ(Definition.separator, ',');
  EXPECT_EQ(Definition.backupName, "Q.BKF");
  EXPECT_EQ(Definition.lastCsvExchange, "D:\\Q.CSV\x01" "1\x02" "9");
  EXPECT_EQ(FileSet.answerPath, "D:\\Q.ANS");
  EXPECT_EQ(FileSet.pointerPath, "D:\\Q.PTR");

  // Emptying the file first makes the comparison below prove that the save wrote every byte,
  // rather than finding the fixture still there.
  Put("Q.DSN", "");
  bool ok = false;
  SaveDesign(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Get("Q.DSN"), kTwoItems);
  EXPECT_FALSE(Has("Q.$$W"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DesignFileTest, OlderFileWithoutTheTwoTrailingLinesAndZeroItems) {
  // N = 0, written before the backup name and the CSV exchange existed.
  Definition.backupName = "stale";
  // Stale values show that a load clears the fields whose lines the file lacks, instead of keeping
  // those of the design before.
  Definition.lastCsvExchange = "stale";
  Load("空\r\n0\r\n0\r\n25\r\n5\r\n;\r\n");
  ASSERT_EQ(Environment.targetPath, "D:\\Q.DSN");
  EXPECT_EQ(Definition.itemCount, 0);
  EXPECT_EQ(Definition.separator, ';');
  EXPECT_EQ(Definition.backupName, "");
  EXPECT_EQ(Definition.lastCsvExchange, "");
  // Saving always writes both lines, empty.
  bool ok;
  SaveDesign(ok);
  EXPECT_EQ(Get("Q.DSN"), "空\r\n0\r\n0\r\n25\r\n5\r\n;\r\n\r\n\r\n");
  // The last line without its CR LF still counts.
  Load("T\r\n0\r\n0\r\n25\r\n5\r\n,\r\nB.BKF\r\nD:\\X.CSV");
  EXPECT_EQ(Definition.backupName, "B.BKF");
  EXPECT_EQ(Definition.lastCsvExchange, "D:\\X.CSV");
}

// The separator line is CR CR LF: the first CR is the content, the other two bytes end the line. A
// reader that stopped at the first CR would take the line as empty, which counts as a malformed
// file.
TEST_F(DesignFileTest, CarriageReturnAsSeparatorRoundTrips) {
  Load("T\r\n1\r\nA\r\n\x01 \x02N\x06\x07\x08\x09\r\n2\r\n25\r\n5\r\n\r\r\n\r\n\r\n");
  ASSERT_EQ(Environment.targetPath, "D:\\Q.DSN");
  EXPECT_EQ(Definition.separator, '\r');
  EXPECT_EQ(Definition.backupName, "");
  bool ok;
  SaveDesign(ok);
  EXPECT_EQ(Get("Q.DSN"), "T\r\n1\r\nA\r\n\x01 \x02N\x06\x07\x08\x09\r\n2\r\n25\r\n5\r\n\r\r\n\r\n\r\n");
}

TEST_F(DesignFileTest, LongLinesAreCutAndTheNameWidthIsTakenModulo256) {
  std::string title = std::string(79, 'T') + "表";  // the character would take bytes 80 and 81
  std::string name(300, 'n');
  Load(title + "\r\n1\r\n" + name + "\r\n\x01 \x02N\x06\x07\x08\x09\r\n300\r\n25\r\n5\r\n,\r\n" +
       std::string(100, 'b') + "\r\n" + std::string(300, 'c') + "\r\n");
  ASSERT_EQ(Environment.targetPath, "D:\\Q.DSN");
  EXPECT_EQ(Definition.title, std::string(79, 'T'));
  EXPECT_EQ(Name(1), std::string(255, 'n'));
  // The width is kept modulo 256: 300 - 256 = 44.
  EXPECT_EQ(Definition.nameWidth, 44);
  EXPECT_EQ(Definition.backupName, std::string(80, 'b'));
  EXPECT_EQ(Definition.lastCsvExchange, std::string(255, 'c'));
  // With single-byte characters the title fills all 80 bytes, so the 79 above came from dropping
  // the character that would have been split, not from a lower limit.
  Load(std::string(90, 'x') + "\r\n0\r\n0\r\n25\r\n5\r\n,\r\n");
  EXPECT_EQ(Definition.title, std::string(80, 'x'));
}

// A missing file differs from a malformed one: target and title are emptied in both cases, but
// here no message is shown.
TEST_F(DesignFileTest, MissingFileEmptiesTheTargetSilently) {
  Environment.targetPath = "D:\\NONE.DSN";
  Definition.title = "old";
  LoadDesign();
  EXPECT_EQ(Environment.targetPath, "");
  EXPECT_EQ(Definition.title, "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(DesignFileTest, MalformedFilesGiveAMessageAndNoTarget) {
  // The valid rest of a file without items, so that in the cases using it only the count can be
  // the reason for the refusal.
  const std::string tail = "0\r\n25\r\n5\r\n,\r\n";
  const char* rule = "\x01 \x02N\x06\x07\x08\x09\r\n";
  const std::string cases[] = {
      "",                                                  // empty file
      "T\r\n",                                             // no count
      "T\r\nzwei\r\nA\r\nB\r\n",                           // count not a number
      "T\r\n-1\r\n" + tail,                                // negative count
      "T\r\n513\r\n" + tail,                               // more items than a design holds
      "T\r\n3\r\nA\r\nB\r\nC\r\n" + std::string(rule) + rule + rule + "0\r\n25\r\n",  // ends early
      "T\r\n1\r\nA\r\n" + std::string(rule) + "wide\r\n25\r\n5\r\n,\r\n",             // width not a number
      "T\r\n1\r\nA\r\n" + std::string(rule) + "0\r\n25\r\n5\r\n\r\n",                 // empty separator line
      "T\n1\nA\n\x01 \x02N\x06\x07\x08\x09\n0\n25\n5\n,\n",  // LF alone never ends a line
  };
  // Several cases carry a readable title "T", so the empty title checked below proves that nothing
  // of a half-read design stays behind. Clearing the messages each time makes the count of one
  // hold for the single case.
  for (const std::string& c : cases) {
    messages.clear();
    Keys("<ENTER>");
    Load(c);
    EXPECT_EQ(Environment.targetPath, "") << c;
    EXPECT_EQ(Definition.title, "") << c;
    ASSERT_EQ(messages.size(), 1u) << c;
    EXPECT_EQ(messages[0].text, U8(u8"作業に失敗しました。D:\\Q.DSN の書式が正しくありません。")) << c;
  }
}

// Memory runs out partway through the items, after the title and the first name have been read.
// The load must still end as a failed one, with target and title empty, and must report the lack
// of memory rather than a bad format.
TEST_F(DesignFileTest, OutOfMemoryWhileLoadingNamesThePath) {
  Put("Q.DSN", kTwoItems);
  Environment.targetPath = "D:\\Q.DSN";
  HeapInit(40);  // two chunks: the first name fits, its rule line of 13 bytes not
  Keys("<ENTER>");
  LoadDesign();
  EXPECT_EQ(Environment.targetPath, "");
  EXPECT_EQ(Definition.title, "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"メモリが足りません。D:\\Q.DSN は扱えません。"));
}

TEST_F(DesignFileTest, SaveRefusesWhenTheDriveIsTooFull) {
  Load(kTwoItems);
  // title 8 + backup 5 + exchange 12 + 31, names 4 + 4, rules 13 + 10
  ASSERT_EQ(DesignSpaceEstimate(Definition), 87);
  Put("Q.DSN", "old");
  // One byte below the estimate of 87 must refuse the save, and exactly 87 further down must allow
  // it, so the limit itself still counts as enough. The "old" bytes show that a refusal comes
  // before the file is touched.
  SetFreeSpaceOverride('D', 86);
  bool ok = true;
  SaveDesign(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Get("Q.DSN"), "old");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"ドライブ D の空き容量が少なすぎます。"));
  // Takes the refusal's message off the prompt line before the second save.
  CloseAskKey();
  SetFreeSpaceOverride('D', 87);
  SaveDesign(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Get("Q.DSN"), kTwoItems);
}

// The changed title makes a partial or misplaced write visible, because the file must still equal
// the fixture with its old title. The work file Q.$$W must be gone after a failure too, just as
// after a good save.
TEST_F(DesignFileTest, FailedWriteLeavesTheOldDesignWhole) {
  Load(kTwoItems);
  Definition.title = "new title";
  ReadOnly("Q.DSN");  // the rename over it is refused, as DOS refuses a read-only file
  bool ok = true;
  SaveDesign(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Get("Q.DSN"), kTwoItems);
  EXPECT_FALSE(Has("Q.$$W"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"ファイル D:\\Q.DSN の書き込みに失敗しました。"));
}

// The journal names Q.$$D as the file that is to replace Q.DSN. LoadDesign must carry out that
// rename before it reads, or it would load the title "old"; afterwards neither the journal nor the
// source file may remain, so the next load finds nothing left to do.
TEST_F(DesignFileTest, LoadingFinishesAnInterruptedSwapFirst) {
  Put("Q.DSN", "old\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  Put("Q.$$D", "new\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", {{"D:\\Q.$$D", "D:\\Q.DSN"}}), 0);
  Environment.targetPath = "D:\\Q.DSN";
  LoadDesign();
  EXPECT_EQ(Definition.title, "new");
  EXPECT_FALSE(Has("Q.$$J"));
  EXPECT_FALSE(Has("Q.$$D"));
}

// The second design has one item where the first had two. Name and rule of item 2 must be emptied,
// because reading only up to the new count would leave the first design's texts in those slots.
TEST_F(DesignFileTest, ASecondLoadLeavesNothingOfTheFirstAboveTheCount) {
  Load(kTwoItems);
  Load("T\r\n1\r\nX\r\n\x01 \x02N\x06\x07\x08\x09\r\n2\r\n25\r\n5\r\n,\r\n");
  EXPECT_EQ(Name(1), "X");
  EXPECT_EQ(Name(2), "");
  EXPECT_EQ(Rule(2), "");
}

}  // namespace
