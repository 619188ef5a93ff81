#include <random>

#include "entry/record_search.h"
#include "entry_fixture.h"
#include "core/pointer_entry.h"
#include "ui/settings.h"

namespace {

TEST(SearchMatch, TheFiveMethods) {
  struct Case {
    int method;
    Text text, answer;
    bool matches;
  } cases[] = {
      {kSearchContains, "A", "ABC", true},
      {kSearchContains, "A", "BAC", true},
      {kSearchContains, "A", "BC", false},
      {kSearchEquals, "ABC", "ABC", true},
      {kSearchEquals, "AB", "ABC", false},
      {kSearchBeginsWith, "A", "ABC", true},
      {kSearchBeginsWith, "A", "BAC", false},
      {kSearchAtLeast, "10", "10", true},
      {kSearchAtLeast, "10", "10.5", true},
      {kSearchAtLeast, "10", "9", false},
      {kSearchAtLeast, "10", "", false},
      {kSearchAtLeast, "10", "abc", false},
      {kSearchBelow, "10", "9", true},
      {kSearchBelow, "10", "", true},
      {kSearchBelow, "10", "abc", true},
      {kSearchBelow, "10", "10", false},
      // A search text that is no number counts as 0.
      {kSearchAtLeast, "x", "0", true},
      {kSearchBelow, "x", "-1", true},
      // Containment never starts on the second byte of a character: アイ is 83 41 83 42.
      {kSearchContains, "\x41\x83", "\x83\x41\x83\x42", false},
      {kSearchContains, "\x83\x42", "\x83\x41\x83\x42", true},
      {kSearchContains, "A", "\x83\x41" "A", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnswerMatches(c.method, c.answer, c.text, SearchValue(c.text)), c.matches)
        << c.method << " " << c.text << " in " << c.answer;
}

using ScanTest = EntryTest;

TEST_F(ScanTest, ALineWithFewerSeparatorsEndsAtItsCr) {
  UseDesign(3);
  // Record 1 has no third item; its scan must not run on into record 2.
  PutRecords({"a\r\n", "x,y,HIT,**\r\n", "1,2,9,*****\r\n"});
  auto find = [&](int item, int32_t start, int method, const Text& text) {
    return FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', item, start, recordCount, method, text);
  };
  EXPECT_EQ(find(3, 1, kSearchEquals, "HIT"), 2);
  EXPECT_EQ(find(3, 1, kSearchBelow, "5"), 1);      // the missing answer reads as empty
  EXPECT_EQ(find(3, 3, kSearchBelow, "5"), 0);
  EXPECT_EQ(find(1, 1, kSearchEquals, "a"), 1);
  EXPECT_EQ(find(3, 3, kSearchAtLeast, "9"), 3);
  EXPECT_EQ(find(2, 1, kSearchContains, "**"), 0);  // the cushion is no item
}

// A last line cut off by the end of the file: its unended item reads as empty, as
// the entry screen shows it; the items before it are there.
TEST_F(ScanTest, AnItemCutOffByTheEndOfTheFileIsEmpty) {
  UseDesign(3);
  PutRecords({"a,b,5,**\r\n", "x,y,LOST"});
  auto find = [&](int item, int method, const Text& text) {
    return FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', item, 1, recordCount, method, text);
  };
  EXPECT_EQ(find(3, kSearchContains, "LOST"), 0);
  EXPECT_EQ(find(3, kSearchBelow, "1"), 2);
  EXPECT_EQ(find(2, kSearchEquals, "y"), 2);
}

TEST_F(ScanTest, CarriageReturnAsSeparator) {
  UseDesign(2, '\r');
  PutRecords({"p\rq\r***\r\n", "r\rs\r***\r\n"});
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, '\r', 2, 1, 2, kSearchEquals, "s"), 2);
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, '\r', 1, 1, 2, kSearchEquals, "r"), 2);
}

// A separator that can be the second byte of a character divides only where a
// character starts: ポ is 83 7C. A lead byte before the CR still ends the line.
TEST_F(ScanTest, ASeparatorInsideACharacterDividesNothing) {
  UseDesign(3, '|');
  PutRecords({"ポイント|テスト|A|**\r\n", "xポy|z|\x83|" "|**\r\n", "ab\x83\r\n", "ポ|ポ|HIT|**\r\n"});
  auto find = [&](int item, const Text& text) {
    return FindRecord(FileSet.pointerPath, FileSet.answerPath, '|', item, 1, recordCount, kSearchEquals, text);
  };
  EXPECT_EQ(find(1, "ポイント"), 1);
  EXPECT_EQ(find(2, "テスト"), 1);
  EXPECT_EQ(find(3, "A"), 1);
  EXPECT_EQ(find(1, "xポy"), 2);
  EXPECT_EQ(find(2, "z"), 2);
  EXPECT_EQ(find(3, "\x83|"), 2);   // the lone lead byte takes the separator after it
  EXPECT_EQ(find(1, "ab\x83"), 3);
  EXPECT_EQ(find(3, "HIT"), 4);
}

TEST_F(ScanTest, RecordIdsPast32767AndPointersThatLeadNowhere) {
  UseDesign(2);
  std::vector<std::string> lines(40000, "a,b,**\r\n");
  lines[39999] = "a,LAST,**\r\n";
  lines[33000] = "a,MID,**\r\n";
  PutRecords(lines);
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', 2, 1, 40000, kSearchEquals, "LAST"), 40000);
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', 2, 32768, 40000, kSearchEquals, "MID"), 33001);
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', 2, 33002, 40000, kSearchEquals, "MID"), 0);

  // Offsets past the end of NAME.ANS or below 0 match nothing.
  Put("Q.PTR", Pointers({-5, 1 << 30, 0}));
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', 2, 1, 3, kSearchBelow, "1"), 3);
  // A missing file: -1, so that the caller stays silent.
  EXPECT_EQ(FindRecord("D:\\NONE.PTR", FileSet.answerPath, ',', 2, 1, 3, kSearchEquals, "b"), -1);
}

TEST_F(ScanTest, AnswersAreCutAt255Bytes) {
  UseDesign(1);
  PutRecords({std::string(300, 'z') + ",**\r\n"});
  EXPECT_EQ(FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', 1, 1, 1, kSearchEquals, std::string(255, 'z')), 1);
}

// With more than one thread the records are shared out in chunks over the
// mapped files: every search finds the record one thread finds, over lines that
// break the pattern (fewer separators, a line longer than a read window, one
// without its end at the end of the file, pointers into garbage, below 0 and
// past the end).
TEST_F(ScanTest, ThreadsFindWhatOneThreadFinds) {
  UseDesign(3);
  std::mt19937 random(5);
  std::vector<std::string> lines;
  for (int k = 0; k < 9000; ++k) {
    const int kind = static_cast<int>(random() % 50);
    if (kind == 0) lines.push_back("few\r\n");
    else if (kind == 1) lines.push_back(std::to_string(random() % 100) + ",x\r\n");
    else lines.push_back(std::to_string(random() % 1000) + ",v" + std::to_string(random() % 3000) + "," +
                         std::to_string(random() % 50) + "." + std::to_string(random() % 10) + ",**\r\n");
  }
  lines[4321] = "long" + std::string(300 * 1024, 'q') + ",v1,1,**\r\n";
  lines.back() = "7,vEND,3";   // no line end
  PutRecords(lines);
  std::string ptr = Get("Q.PTR");
  auto point = [&](size_t k, int32_t offset) {
    EncodePointerEntry(offset, &ptr[k * kPointerEntryBytes]);
  };
  point(100, -7);
  point(200, 1 << 30);
  point(300, 3);   // inside record 1's line
  Put("Q.PTR", ptr);
  const int32_t count = static_cast<int32_t>(lines.size());
  struct Search {
    int32_t item, start;
    int method;
    Text text;
  } searches[] = {
      {2, 1, kSearchEquals, "v2999"},   {2, 1, kSearchEquals, "vEND"},     {2, 4000, kSearchBeginsWith, "v1"},
      {1, 1, kSearchBeginsWith, "long"}, {1, 4400, kSearchEquals, "long"}, {3, 1, kSearchAtLeast, "49.9"},
      {3, 2, kSearchBelow, "0.1"},      {2, 1, kSearchContains, "NONE"},   {3, 8990, kSearchBelow, "100"},
      {1, 1, kSearchEquals, std::string(255, 'q')}, {2, 4300, kSearchEquals, "v1"},
  };
  for (const Search& s : searches) {
    InstallSettings.threads = 1;
    const int32_t one = FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', s.item, s.start, count, s.method, s.text);
    InstallSettings.threads = 4;
    const int32_t four = FindRecord(FileSet.pointerPath, FileSet.answerPath, ',', s.item, s.start, count, s.method, s.text);
    EXPECT_EQ(four, one) << s.item << " " << s.text << " from " << s.start;
  }
  InstallSettings.threads = 0;
}

}  // namespace
