// NAME.ANS and NAME.PTR byte for byte: reading, rewriting in place, appending with
// the garbage mark, the free-space estimate and the messages of LoadRecord.
#include "core/record_store.h"

#include <sched.h>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/wait.h>

#include "core/file_set_swap.h"
#include "core/record_io.h"
#include "data_files_fixture.h"

namespace {

const std::string kLineA = "a,b,c,*****\r\n";      // offset 0, length 12
const std::string kLineB = "dd,ee,ff,*****\r\n";   // offset 13, length 15
const std::string kMark = "\xBA\xDE\xD0\x24";

class RecordStoreTest : public DataFilesTest {
 protected:
  void TwoRecords() {
    UseDesign(3);
    Put("Q.ANS", kLineA + kLineB);
    Put("Q.PTR", Pointers({0, 13}));
  }
  // Opens the store, reads record id and closes it again.
  int Read(int32_t id, int32_t& length) {
    bool ok;
    OpenRecordStore(ok);
    EXPECT_TRUE(ok);
    int status = -1;
    ReadRecord(RecordBuffer, id, length, status);
    CloseRecordStore();
    return status;
  }
  bool Save(int32_t id, int32_t& length) {
    bool ok = false;
    SaveRecord(RecordBuffer, id, length, ok);
    return ok;
  }
};

TEST_F(RecordStoreTest, ReadsItemsCushionAndLength) {
  TwoRecords();
  int32_t length = -1;
  EXPECT_EQ(Read(1, length), 0);  // pointer 0: no LF before it to check
  EXPECT_EQ(length, 12);
  EXPECT_EQ(Item(1), "a");
  EXPECT_EQ(Item(3), "c");
  EXPECT_EQ(Item(4), "*****");
  EXPECT_EQ(Read(2, length), 0);
  EXPECT_EQ(length, 15);
  EXPECT_EQ(Item(1), "dd");
  EXPECT_EQ(Item(4), "*****");
  EXPECT_EQ(Read(3, length), 100);  // no such entry
  EXPECT_EQ(Item(1), "");
}

TEST_F(RecordStoreTest, LinesThatDoNotMatchTheDesign) {
  UseDesign(3);
  struct Case { std::string line; std::vector<Text> items; int32_t length; };
  const Case cases[] = {
      {"x\r\n", {"x", "", "", ""}, 2},                          // fewer fields: the rest empty
      {"a,b,c,d,e,f\r\n", {"a", "b", "c", "d"}, 12},            // more: read to slot N + 1, measured whole
      {"a,b,c", {"a", "b", "", ""}, 5},                         // end of file: the item read so far is dropped
      {"a\nb,,c,*\r\n", {"a\nb", "", "c", "*"}, 9},             // a lone LF belongs to the item
      {std::string(300, 'z') + ",b,c,\r\n", {std::string(255, 'z'), "b", "c", ""}, 306},
  };
  for (const Case& c : cases) {
    Put("Q.ANS", c.line);
    Put("Q.PTR", Pointers({0}));
    int32_t length;
    EXPECT_EQ(Read(1, length), 0) << c.line;
    EXPECT_EQ(length, c.length) << c.line;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Item(i + 1), c.items[i]) << c.line << " item " << i + 1;
  }
}

TEST_F(RecordStoreTest, PointerIntoTheMiddleOfALine) {
  UseDesign(3);
  Put("Q.ANS", kLineA + kLineB);
  Put("Q.PTR", Pointers({0, 5}));
  int32_t length;
  EXPECT_EQ(Read(2, length), 1);

  int32_t id = 2;
  bool ok = true;
  Keys("<ENTER>");
  LoadRecord(RecordBuffer, id, length, ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"D:\\Q.PTR と D:\\Q.ANS の関係が変です。"));
  // The message stands over the loading window.
  EXPECT_NE(messages[0].screen[11].find(U8(u8"データ読み込み中")), std::string::npos);
  // Both are gone afterwards.
  EXPECT_EQ(Row(12).find(U8(u8"データ読み込み中")), std::string::npos);
}

TEST_F(RecordStoreTest, LoadRecordBeyondTheLastGivesANewRecord) {
  TwoRecords();
  bool ok;
  int32_t id = 7, length = 99;
  SetItems({"left", "over", "x", "y"});
  LoadRecord(RecordBuffer, id, length, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(recordCount, 2);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Item(1), "");
  EXPECT_EQ(Item(3), "");
  EXPECT_EQ(Item(4), "*****");
  id = -4;
  LoadRecord(RecordBuffer, id, length, ok);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(Item(1), "a");
  EXPECT_EQ(length, 12);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RecordStoreTest, RewriteInPlaceKeepsTheLineLength) {
  TwoRecords();
  struct Case { std::vector<Text> items; std::string line; Text cushion; };
  const Case cases[] = {
      {{"x", "b", "c"}, "x,b,c,*****\r\n", "*****"},
      {{"abc", "b", "c"}, "abc,b,c,***\r\n", "***"},
      {{"abcdef", "b", "c"}, "abcdef,b,c,\r\n", ""},  // the cushion used up entirely
  };
  for (const Case& c : cases) {
    Put("Q.ANS", kLineA + kLineB);
    SetItems({c.items[0], c.items[1], c.items[2]});
    int32_t length = 12;
    ASSERT_TRUE(Save(1, length));
    EXPECT_EQ(length, 12);
    EXPECT_EQ(Get("Q.ANS"), c.line + kLineB);
    EXPECT_EQ(Get("Q.PTR"), Pointers({0, 13}));
    EXPECT_EQ(Item(4), c.cushion);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(RecordStoreTest, ALineWithMoreFieldsIsRewrittenWhole) {
  // Written by other software with two fields too many: the whole line is the
  // record's, so a rewrite in place leaves nothing of its tail behind.
  UseDesign(3);
  Put("Q.ANS", "a,b,c,d,e,f\r\n" + kLineB);
  Put("Q.PTR", Pointers({0, 13}));
  int32_t length;
  ASSERT_EQ(Read(1, length), 0);
  ASSERT_EQ(length, 12);
  SetItems({"x", "y", "z"});
  ASSERT_TRUE(Save(1, length));
  EXPECT_EQ(Get("Q.ANS"), "x,y,z,*****\r\n" + kLineB);
  EXPECT_EQ(Read(2, length), 0);
  EXPECT_EQ(Item(1), "dd");
}

TEST_F(RecordStoreTest, GrowingPastTheCushionAppendsAndMarksTheOldLine) {
  TwoRecords();
  SetItems({"abcdefg", "b", "c"});
  int32_t length = 12;
  ASSERT_TRUE(Save(1, length));
  EXPECT_EQ(length, 18);
  EXPECT_EQ(Get("Q.ANS"), kMark + "c,*****\r\n" + kLineB + "abcdefg,b,c,*****\r\n");
  EXPECT_EQ(Get("Q.PTR"), Pointers({29, 13}));
  int32_t readLength;
  EXPECT_EQ(Read(1, readLength), 0);
  EXPECT_EQ(readLength, 18);
  EXPECT_EQ(Item(1), "abcdefg");
}

TEST_F(RecordStoreTest, GarbageMarkOnlyForOldLinesOfFiveBytesOrMore) {
  UseDesign(1, ',', 0);
  struct Case { std::string old; int32_t length; std::string oldAfter; };
  const Case cases[] = {
      {",\r\n", 2, ",\r\n"},  // one empty item, no cushion
      {"ab,\r\n", 4, "ab,\r\n"},
      {"abc,\r\n", 5, kMark + "\r\n"},
  };
  for (const Case& c : cases) {
    Put("Q.ANS", c.old);
    Put("Q.PTR", Pointers({0}));
    SetItems({"longer"});
    int32_t length = c.length;
    ASSERT_TRUE(Save(1, length)) << c.old;
    EXPECT_EQ(Get("Q.ANS"), c.oldAfter + "longer,\r\n") << c.old;
    EXPECT_EQ(Get("Q.PTR"), Pointers({static_cast<int32_t>(c.old.size())})) << c.old;
    EXPECT_EQ(length, 8);
  }
}

TEST_F(RecordStoreTest, NewRecordAddsOneEntryAndLeavesTheCountAlone) {
  TwoRecords();
  CountRecords();
  ASSERT_EQ(recordCount, 2);
  SetItems({"n", "o", "p", "leftover"});
  int32_t length = 0;
  ASSERT_TRUE(Save(3, length));
  EXPECT_EQ(length, 12);
  EXPECT_EQ(Get("Q.ANS"), kLineA + kLineB + "n,o,p,*****\r\n");
  EXPECT_EQ(Get("Q.PTR"), Pointers({0, 13, 29}));
  EXPECT_EQ(recordCount, 2);
  CountRecords();
  EXPECT_EQ(recordCount, 3);
  // An id past the next one would leave a gap in NAME.PTR: refused, nothing written.
  length = 0;
  EXPECT_FALSE(Save(5, length));
  EXPECT_EQ(Get("Q.PTR"), Pointers({0, 13, 29}));
  EXPECT_EQ(Get("Q.ANS"), kLineA + kLineB + "n,o,p,*****\r\n");
}

TEST_F(RecordStoreTest, MissingFilesCountZeroAndAreCreatedOnOpen) {
  UseDesign(2);
  recordCount = 5;
  CountRecords();
  EXPECT_EQ(recordCount, 0);
  EXPECT_FALSE(Has("Q.PTR"));
  bool ok = false;
  OpenRecordStore(ok);
  EXPECT_TRUE(ok);
  CloseRecordStore();
  EXPECT_TRUE(Has("Q.PTR"));
  EXPECT_TRUE(Has("Q.ANS"));
  EXPECT_EQ(Get("Q.PTR"), "");
  EXPECT_EQ(Get("Q.ANS"), "");
  // The first record of an empty set.
  SetItems({"1", "2"});
  int32_t length = 0;
  ASSERT_TRUE(Save(1, length));
  EXPECT_EQ(Get("Q.ANS"), "1,2,*****\r\n");
  EXPECT_EQ(Get("Q.PTR"), Pointers({0}));
}

TEST_F(RecordStoreTest, StoreThatCannotBeOpenedReportsMessageNine) {
  UseDesign(2);
  FileSet.answerPath = "D:\\NO\\SUCH\\Q.ANS";
  FileSet.pointerPath = "D:\\NO\\SUCH\\Q.PTR";
  int32_t length = 0;
  Keys("<ENTER>");
  EXPECT_FALSE(Save(1, length));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"データファイルをオープンできません。"));
}

TEST_F(RecordStoreTest, FreeSpaceIsAskedOncePerCycleAndCountedDown) {
  TwoRecords();
  SetFreeSpaceOverride('D', 40);
  auto append = [&](int32_t id) {
    SetItems({"abcdefg", "b", "c"});  // 19 bytes with cushion, CR and LF
    int32_t length = 0;
    return Save(id, length);
  };
  ASSERT_TRUE(append(3));
  EXPECT_EQ(freeSpaceCache, 21);
  SetFreeSpaceOverride('D', 1 << 30);  // the cycle keeps its own estimate
  ASSERT_TRUE(append(4));
  EXPECT_EQ(freeSpaceCache, 2);
  std::string ans = Get("Q.ANS"), ptr = Get("Q.PTR");
  Keys("<ENTER>");
  EXPECT_FALSE(append(5));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"D ドライブの容量が足りなくなりました。データを保存できません。"));
  EXPECT_EQ(Get("Q.ANS"), ans);
  EXPECT_EQ(Get("Q.PTR"), ptr);
  // In place needs no space.
  SetItems({"x", "b", "c"});
  int32_t length = 15;
  EXPECT_TRUE(Save(2, length));
  // The next cycle asks the drive again.
  freeSpaceCache = 0;
  EXPECT_TRUE(append(5));
}

TEST_F(RecordStoreTest, CarriageReturnAsSeparator) {
  UseDesign(2, '\r');
  SetItems({"x", "y"});
  int32_t length = 0;
  ASSERT_TRUE(Save(1, length));
  EXPECT_EQ(length, 10);
  EXPECT_EQ(Get("Q.ANS"), "x\ry\r*****\r\n");
  Put("Q.ANS", "x\ry\r*****\r\n" "a\nb\r\r\n" "z\r\n");
  Put("Q.PTR", Pointers({0, 11, 17}));
  EXPECT_EQ(Read(1, length), 0);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(Item(1), "x");
  EXPECT_EQ(Item(2), "y");
  EXPECT_EQ(Item(3), "*****");
  EXPECT_EQ(Read(2, length), 0);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(Item(1), "a\nb");  // an LF after anything but CR is data
  EXPECT_EQ(Item(2), "");
  EXPECT_EQ(Read(3, length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(Item(1), "z");
  EXPECT_EQ(Item(2), "");
  // More fields than the design: read to the cushion slot, measured to CR LF.
  Put("Q.ANS", "a\rb\r*\rextra\r\n");
  Put("Q.PTR", Pointers({0}));
  EXPECT_EQ(Read(1, length), 0);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(Item(3), "*");
}

TEST_F(RecordStoreTest, RecordsLongerThan32767Bytes) {
  const int n = 300;
  UseDesign(n);
  bool ok;
  for (int i = 1; i <= n; ++i) SetChainText(RecordBuffer[i], std::string(250, static_cast<char>('A' + i % 26)), ok);
  int32_t length = 0;
  ASSERT_TRUE(Save(1, length));
  const int32_t expected = n * 251 + 5 + 1;
  EXPECT_EQ(length, expected);
  EXPECT_EQ(static_cast<int32_t>(Get("Q.ANS").size()), expected + 1);
  ForgetChains(RecordBuffer);
  int32_t readLength;
  EXPECT_EQ(Read(1, readLength), 0);
  EXPECT_EQ(readLength, expected);
  EXPECT_EQ(Item(n), std::string(250, static_cast<char>('A' + n % 26)));
  EXPECT_EQ(Item(n + 1), "*****");
  // Shorter again: in place, the line keeps its length.
  SetChainText(RecordBuffer[1], "short", ok);
  ASSERT_TRUE(Save(1, readLength));
  EXPECT_EQ(readLength, expected);
  EXPECT_EQ(static_cast<int32_t>(Get("Q.ANS").size()), expected + 1);
  EXPECT_EQ(Read(1, readLength), 0);
  EXPECT_EQ(Item(1), "short");
  EXPECT_EQ(Item(2), std::string(250, 'C'));
}

TEST_F(RecordStoreTest, OutOfMemoryWhileReadingAndWhileFillingTheCushion) {
  TwoRecords();
  ForgetChains(RecordBuffer);
  HeapInit(32);  // two chunks: the third item does not fit
  int32_t id = 1, length;
  bool ok = true;
  Keys("<ENTER>");
  LoadRecord(RecordBuffer, id, length, ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"メモリが足りません。データを読み込めません。"));

  messages.clear();
  ForgetChains(RecordBuffer);
  HeapInit(64);
  SetItems({"x", "b", "c"});
  TextChain filler;
  SetChainText(filler, "f", ok);
  ASSERT_LT(HeapFreeBytes(), 16u);
  length = 12;
  EXPECT_FALSE(Save(1, length));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"メモリが足りません。"));
  EXPECT_EQ(Get("Q.ANS"), kLineA + kLineB);
}

// The items of a record fit the heap to its last chunk, so the slots after them
// cannot be emptied: the read must fail rather than hand over the items that the
// record read before left in those slots.
TEST_F(RecordStoreTest, SlotsThatCannotBeEmptiedFailTheRead) {
  UseDesign(4);
  Put("Q.ANS", "a,b,c,d,**\r\nx,yyyyyyyyyyyy\r\n");  // record 2: two fields
  Put("Q.PTR", Pointers({0, 12}));
  int32_t length;
  ASSERT_EQ(Read(1, length), 0);
  ASSERT_EQ(Item(3), "c");
  // One chunk left: item 2 of record 2 needs one more than record 1's did.
  while (HeapFreeBytes() >= 32) ASSERT_NE(HeapAlloc(16), nullptr);
  ASSERT_EQ(HeapFreeBytes(), 16u);
  EXPECT_EQ(Read(2, length), kReadNoMemory);
}

TEST_F(RecordStoreTest, SequentialReadStaysRightAcrossWindowsAndWrites) {
  // More entries than one pointer window and more bytes than one answer window.
  UseDesign(2);
  const int32_t count = 40000;
  std::string ans, ptr;
  std::vector<int32_t> offsets, lengths;
  for (int32_t i = 1; i <= count; ++i) {
    std::string line = std::to_string(i) + ",v" + std::to_string(i % 97) + ",*****\r\n";
    offsets.push_back(static_cast<int32_t>(ans.size()));
    lengths.push_back(static_cast<int32_t>(line.size() - 1));
    ans += line;
  }
  for (int32_t o : offsets) ptr += Pointers({o});
  Put("Q.ANS", ans);
  Put("Q.PTR", ptr);
  bool ok;
  OpenRecordStore(ok);
  ASSERT_TRUE(ok);
  int32_t length;
  int status;
  auto want = [](int32_t id) -> Text {
    return id == 19050 ? "in place" : id == 30000 ? "moved to the end" : std::to_string(id);
  };
  for (int32_t id = 1; id <= count; ++id) {
    if (id == 19000) {
      // Lines ahead of the reader, inside the windows it holds.
      SetItems({"in place", "p"});
      int32_t l = lengths[19049];
      WriteRecord(RecordBuffer, 19050, l, ok);
      ASSERT_TRUE(ok);
      SetItems({"moved to the end", "m"});
      l = lengths[29999];
      WriteRecord(RecordBuffer, 30000, l, ok);
      ASSERT_TRUE(ok);
    }
    ReadRecord(RecordBuffer, id, length, status);
    ASSERT_EQ(status, 0) << id;
    ASSERT_EQ(Item(1), want(id)) << id;
  }
  // Backwards and at random, through the same open store.
  for (int32_t id : {40000, 1, 30000, 16385, 16384, 19050, 2}) {
    ReadRecord(RecordBuffer, id, length, status);
    ASSERT_EQ(status, 0) << id;
    EXPECT_EQ(Item(1), want(id)) << id;
  }
  CloseRecordStore();
  EXPECT_EQ(Get("Q.ANS").substr(offsets[29999], 4), kMark);
}

TEST_F(RecordStoreTest, AFileNotEndingInALineEndGetsOneBeforeTheAppend) {
  UseDesign(3);
  Put("Q.ANS", kLineA + "torn");
  Put("Q.PTR", Pointers({0}));
  SetItems({"n", "o", "p"});
  int32_t length = 0;
  ASSERT_TRUE(Save(2, length));
  EXPECT_EQ(Get("Q.ANS"), kLineA + "torn\r\nn,o,p,*****\r\n");
  EXPECT_EQ(Get("Q.PTR"), Pointers({0, 19}));
  EXPECT_EQ(Read(2, length), 0);
  EXPECT_EQ(Item(1), "n");
}

TEST_F(RecordStoreTest, FailedWriteIsNeverSuccess) {
  TwoRecords();
  ReadOnly("Q.ANS");
  // Reading a read-only answer file still works.
  int32_t length;
  EXPECT_EQ(Read(1, length), 0);
  SetItems({"x", "b", "c"});
  length = 12;
  Keys("<ENTER>");
  EXPECT_FALSE(Save(1, length));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, U8(u8"ファイル D:\\Q.ANS の書き込みに失敗しました。"));
  EXPECT_EQ(Get("Q.ANS"), kLineA + kLineB);
}

// A full disk: the appended line that did not fit is cut off again, so the next
// record appended later still starts a line.
TEST_F(RecordStoreTest, DiskFullLeavesNoHalfLine) {
  std::string result = dir + "/result";
  pid_t pid = fork();
  if (pid == 0) {
    std::string small = dir + "/small";
    std::filesystem::create_directories(small);
    bool mounted = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted) _exit(77);
    SetDriveMapping('S', small);
    UseDesign(1, ',', 0);
    FileSet.answerPath = "S:\\Q.ANS";
    FileSet.pointerPath = "S:\\Q.PTR";
    freeSpaceCache = 1 << 30;  // the estimate does not see it coming
    std::string report;
    bool ok = true;
    int32_t id = 1;
    Keys("<ENTER>");
    for (; id < 10000 && ok; ++id) {
      SetChainText(RecordBuffer[1], std::string(200, 'x'), ok);
      int32_t length = 0;
      SaveRecord(RecordBuffer, id, length, ok);
    }
    std::ifstream in(small + "/Q.ANS", std::ios::binary);
    std::string ans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    report = std::to_string(ans.size() % 203) + "|" + std::to_string(messages.size()) + "|" +
             (messages.empty() ? std::string() : messages[0].text);
    std::ofstream(result) << report;
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs mount here";
  EXPECT_EQ(Get("result"), "0|1|" + U8(u8"ファイル S:\\Q.ANS の書き込みに失敗しました。\n元のファイルはそのままです。"));
}

TEST_F(RecordStoreTest, OpeningTheStoreFinishesAnInterruptedSwap) {
  TwoRecords();
  Put("Q.$$A", kLineB);
  Put("Q.$$P", Pointers({0}));
  ASSERT_EQ(WriteSwapJournal("D:\\Q.DSN", {{"D:\\Q.$$A", "D:\\Q.ANS"}, {"D:\\Q.$$P", "D:\\Q.PTR"}}), 0);
  int32_t length;
  EXPECT_EQ(Read(1, length), 0);
  EXPECT_EQ(Item(1), "dd");
  EXPECT_FALSE(Has("Q.$$J"));
}

// Another process saves, inserts or deletes while a record is in hand (its
// files changed between LoadRecord and the save): the save follows the record,
// or finds it changed and writes nothing until it is saved again.
TEST_F(RecordStoreTest, ASaveFollowsTheRecordThroughWhatOthersDid) {
  const std::string kLineC = "g,h,i,*****\r\n";   // 13 bytes
  auto replacePointers = [&](std::initializer_list<int32_t> offsets) {
    // Insert and delete put a new NAME.PTR in the place of the old one.
    Put("Q.NEW", Pointers(offsets));
    std::filesystem::rename(dir + "/Q.NEW", dir + "/Q.PTR");
  };
  struct Case {
    const char* what;
    int32_t loaded;                  // the RecordId loaded (3: the new record)
    std::function<void()> change;    // what the other process did
    SaveClash clash;
    int32_t savedAs;                 // the RecordId saved (or found changed)
    std::string ans, ptr;            // the files afterwards
  } cases[] = {
      {"nothing", 2, [] {}, kSaveAsLoaded, 2, kLineA + "mine,ee,ff,***\r\n", Pointers({0, 13})},
      {"a record added", 3, [&] { Put("Q.ANS", kLineA + kLineB + kLineC); Put("Q.PTR", Pointers({0, 13, 29})); },
       kSaveNewId, 4, kLineA + kLineB + kLineC + "mine,ee,ff,*****\r\n", Pointers({0, 13, 29, 42})},
      {"a record inserted before it", 2,
       [&] { Put("Q.ANS", kLineA + kLineB + kLineC); replacePointers({0, 29, 13}); }, kSaveMovedId, 3,
       kLineA + "mine,ee,ff,***\r\n" + kLineC, Pointers({0, 29, 13})},
      {"it was deleted", 2, [&] { Put("Q.ANS", kLineA + kMark + "e,ff,*****\r\n"); replacePointers({0}); },
       kSaveGoneAsNew, 2, kLineA + kMark + "e,ff,*****\r\n" + "mine,ee,ff,*****\r\n", Pointers({0, 29})},
      {"it was rewritten where it stands", 2, [&] { Put("Q.ANS", kLineA + "xx,yy,zz,*****\r\n"); }, kSaveClashed, 2,
       kLineA + "xx,yy,zz,*****\r\n", Pointers({0, 13})},
      {"it grew and moved", 2,
       [&] {
         Put("Q.ANS", kLineA + kMark + "e,ff,*****\r\n" + "dd,longer,ff,*****\r\n");
         Put("Q.PTR", Pointers({0, 29}));
       },
       kSaveClashed, 2, kLineA + kMark + "e,ff,*****\r\n" + "dd,longer,ff,*****\r\n", Pointers({0, 29})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoRecords();
    bool ok = false;
    int32_t id = c.loaded, length = 0;
    LoadRecord(RecordBuffer, id, length, ok);
    ASSERT_TRUE(ok);
    c.change();
    SetItems({"mine", "ee", "ff"});
    SaveClash clash = kSaveAsLoaded;
    ok = false;
    SaveEditedRecord(RecordBuffer, id, length, clash, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(clash, c.clash);
    EXPECT_EQ(id, c.savedAs);
    EXPECT_EQ(Get("Q.ANS"), c.ans);
    EXPECT_EQ(Get("Q.PTR"), c.ptr);
    if (c.clash != kSaveClashed) continue;
    // The other's values come back for the clerk; the next save is measured
    // against them and goes in (a record that grew moves on to the end).
    const std::vector<Text>& theirs = ClashValues();
    ASSERT_EQ(theirs.size(), 4u);
    EXPECT_EQ(theirs[2], c.ans.find("longer") != std::string::npos ? "longer" : "yy");
    SaveEditedRecord(RecordBuffer, id, length, clash, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(clash, kSaveAsLoaded);
    int32_t readLength = 0;
    EXPECT_EQ(Read(2, readLength), 0);
    EXPECT_EQ(Item(1), "mine");
  }
  // The plain save, which cannot follow a record, writes nothing over another.
  TwoRecords();
  bool ok = false;
  int32_t id = 2, length = 0;
  LoadRecord(RecordBuffer, id, length, ok);
  Put("Q.ANS", kLineA + "xx,yy,zz,*****\r\n");
  SetItems({"mine", "ee", "ff"});
  Keys("<ENTER>");
  EXPECT_FALSE(Save(2, length));
  EXPECT_EQ(Get("Q.ANS"), kLineA + "xx,yy,zz,*****\r\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find(U8(u8"データファイルが他で変更されたため、保存しません。")), std::string::npos);
}

}  // namespace
