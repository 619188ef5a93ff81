#include "entry_files.h"

namespace {

using DataEntryRun = EntryRun;

// Row of item k while the window shows item 1 first: label, then the answer.
std::string ItemRow(const TavroRun& r, size_t dump, int k) { return RightTrimmed(r.Row(dump, k + 2)); }

TEST_F(DataEntryRun, ThreeRecordsIntoANewDesign) {
  Design(PlainItems(3));
  TavroRun r = Run(
      "1<DUMP>Sato<ENTER>30<ENTER>A<ENTER>"
      "Ito<ENTER>41<ENTER>B<ENTER>"
      "Abe<ENTER>25<ENTER>C<ENTER>Z<DUMP><ESC><DUMP><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  // ESC left the fourth record, where Z was typed, and saved it.
  EXPECT_EQ(Answers(), "Sato,30,A,*****\r\nIto,41,B,*****\r\nAbe,25,C,*****\r\nZ,,,*****\r\n");
  EXPECT_EQ(Pointers(), (std::vector<int32_t>{0, 17, 33, 49}));
  ASSERT_GE(r.screens.size(), 3u);
  // The entry screen: title row, ID line, name and title at the right, labels.
  EXPECT_EQ(RightTrimmed(r.Row(0, 2)), U8(u8"  データ入力/編集 [ ID = 1 ]                               SURVEY  :Test survey"));
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･"));
  EXPECT_EQ(ItemRow(r, 0, 3), U8(u8"    3] Q3･･･"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 24)),
            U8(u8"  前 ID   次 ID   任意ID   挿 入   削 除     検 索  再検索      処理EXE  終 了"));
  // RETURN on the last item: the next RecordId, the cursor on item 1 (Z typed there).
  EXPECT_EQ(ShownId(r, 1), 4);
  EXPECT_EQ(ItemRow(r, 1, 1), U8(u8"    1] Q1･･･ Z"));
  EXPECT_EQ(ItemRow(r, 1, 2), U8(u8"    2] Q2･･･"));
  // ESC on a new record with an answer saves it; the main menu comes back.
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" メインメニュー ")));
}

TEST_F(DataEntryRun, AnUntouchedNewRecordIsNeverWritten) {
  Design(PlainItems(2));
  std::vector<std::string> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back("r" + std::to_string(i) + ",x,*****\r\n");
  Records(ten);
  const std::string ans = Answers(), ptr = ReadFile("work/SURVEY.PTR");
  // A visit that only passes through the new record: RETURN twice, f･2, ROLL UP, ESC.
  TavroRun r = Run("1<DUMP><ENTER><ENTER><F2><ROLLUP><DUMP><F10><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 11);
  EXPECT_EQ(ShownId(r, 1), 11);
  EXPECT_EQ(Answers(), ans);
  EXPECT_EQ(ReadFile("work/SURVEY.PTR"), ptr);
}

TEST_F(DataEntryRun, EditsThatFitAreRewrittenInPlaceAndGrowingOnesMove) {
  Design(PlainItems(3));
  Records({"Sato,30,A,*****\r\n", "Ito,41,B,*****\r\n"});
  // f･1 from the new record goes to RecordId 2, then 1. "Satou" still fits its line.
  TavroRun r = Run("1<F1><F1><DUMP><DEL><DEL><DEL><DEL>Satou<F2><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(Answers(), "Satou,30,A,****\r\nIto,41,B,*****\r\n");
  EXPECT_EQ(Pointers(), (std::vector<int32_t>{0, 17}));

  // Twelve more bytes do not: the record moves to the end, its old line is garbage.
  r = Run("1<F1><F1><DOWN><DEL><DEL>30303030303030<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(),
            "\xBA\xDE\xD0\x24u,30,A,****\r\nIto,41,B,*****\r\n"
            "Satou,30303030303030,A,*****\r\n");
  EXPECT_EQ(Pointers(), (std::vector<int32_t>{33, 17}));
  EXPECT_EQ(LineOf(1), "Satou,30303030303030,A,*****\r\n");
}

// Ten records "r1,x" .. "r10,x" with the default cushion.
void TenRecords(std::vector<std::string>& lines) {
  lines.clear();
  for (int i = 1; i <= 10; ++i) lines.push_back("r" + std::to_string(i) + ",x,*****\r\n");
}

TEST_F(DataEntryRun, ChoosingARecordIdClampsAndEscKeepsTheRecord) {
  Design(PlainItems(2));
  std::vector<std::string> lines;
  TenRecords(lines);
  Records(lines);
  TavroRun r = Run("1<F3><DUMP><BS><BS>7<ENTER><DUMP><F3>99<ESC><DUMP><F3><BS>0<ENTER><DUMP>"
                   "<F3>999<ENTER><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8" ＩＤ指定 ")));
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"ＩＤ番号 = 11")));
  EXPECT_EQ(ShownId(r, 1), 7);
  EXPECT_EQ(ItemRow(r, 1, 1), U8(u8"    1] Q1･･･ r7"));
  EXPECT_EQ(ShownId(r, 2), 7);    // ESC
  EXPECT_EQ(ShownId(r, 3), 1);    // 0 becomes 1
  EXPECT_EQ(ShownId(r, 4), 11);   // past the end: the new record

  // A number beyond 32 bits is past the end too, never read as another record.
  r = Run("1<F3><BS><BS>2147483648<ENTER><DUMP><F3><BS><BS>-99999999999<ENTER><DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(ShownId(r, 0), 11);
  EXPECT_EQ(ShownId(r, 1), 1);
}

TEST_F(DataEntryRun, InsertThreeBeforeRecordFiveOfTen) {
  Design(PlainItems(2));
  std::vector<std::string> lines;
  TenRecords(lines);
  Records(lines);
  const std::string ans = Answers();
  const std::vector<int32_t> old = Pointers();
  TavroRun r = Run("1<F4><DUMP><F3><BS><BS>5<ENTER><F4><DUMP><BS>3<ENTER><DUMP><F2><F2><F2><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 4u);
  // On the new record f･4 does nothing.
  EXPECT_FALSE(r.ScreenHas(0, U8(u8" ＩＤ挿入 ")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" ＩＤ挿入 ")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"何件分挿入しますか ? 1")));
  EXPECT_EQ(ShownId(r, 2), 5);
  EXPECT_EQ(ItemRow(r, 2, 1), U8(u8"    1] Q1･･･"));
  EXPECT_EQ(ShownId(r, 3), 8);
  EXPECT_EQ(ItemRow(r, 3, 1), U8(u8"    1] Q1･･･ r5"));
  // Three empty records at the end of NAME.ANS: two separators, 5 + 2 asterisks.
  const std::string empty = ",,*******\r\n";
  EXPECT_EQ(Answers(), ans + empty + empty + empty);
  std::vector<int32_t> expected(old.begin(), old.begin() + 4);
  for (int k = 0; k < 3; ++k) expected.push_back(static_cast<int32_t>(ans.size() + k * empty.size()));
  expected.insert(expected.end(), old.begin() + 4, old.end());
  EXPECT_EQ(Pointers(), expected);
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
  EXPECT_FALSE(Exists("work/SURVEY.$$P"));
}

TEST_F(DataEntryRun, DeleteMarksTheLineAndShowsTheNextRecord) {
  Design(PlainItems(2));
  std::vector<std::string> lines;
  TenRecords(lines);
  Records(lines);
  std::string ans = Answers();
  std::vector<int32_t> old = Pointers();
  TavroRun r = Run("1<F5><DUMP><F3><BS><BS>5<ENTER><F5><DUMP>n<DUMP><F5>y<DUMP><F3><BS>9<ENTER><F5>Y<DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_FALSE(r.ScreenHas(0, U8(u8" ＩＤ削除 ")));   // nothing to delete on the new record
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"このデータ１件を削除します Ok ? (y/n)")));
  EXPECT_EQ(ItemRow(r, 2, 1), U8(u8"    1] Q1･･･ r5"));   // n: kept
  EXPECT_EQ(ShownId(r, 3), 5);
  EXPECT_EQ(ItemRow(r, 3, 1), U8(u8"    1] Q1･･･ r6"));
  // The last record (old 10, now 9) deleted: its place is the new record.
  EXPECT_EQ(ShownId(r, 4), 9);
  EXPECT_EQ(ItemRow(r, 4, 1), U8(u8"    1] Q1･･･"));
  ans.replace(static_cast<size_t>(old[4]), 4, "\xBA\xDE\xD0\x24");
  ans.replace(static_cast<size_t>(old[9]), 4, "\xBA\xDE\xD0\x24");
  EXPECT_EQ(Answers(), ans);
  old.erase(old.begin() + 9);
  old.erase(old.begin() + 4);
  EXPECT_EQ(Pointers(), old);
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

TEST_F(DataEntryRun, ARecordKeptInHandAfterItsFirstSaveIsNoLongerNew) {
  Design(PlainItems(2));
  // f･1 on the first, new record saves it and keeps it in hand; from then on it
  // is a record on the disk: rewritten in place, and saved even when emptied.
  TavroRun r = Run("1a<F1><DUMP>b<F1><DEL><DEL><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(Answers(), ",,******\r\n");
  EXPECT_EQ(Pointers(), (std::vector<int32_t>{0}));
}

TEST_F(DataEntryRun, AnAnswerLongerThanItsFieldSurvivesBeingPassed) {
  Layout l;
  l.nameWidth = 40;   // a field of 30 columns
  Design({{"LONG", RuleLine()}, {"NEXT", RuleLine()}}, l);
  const std::string longAnswer(80, 'L');
  Records({longAnswer + ",n,*****\r\n"});
  const std::string ans = Answers();
  TavroRun r = Run("1<F1><DUMP><ENTER><ENTER><F1><DOWN><UP><F2><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] LONG････････････････････････････････････ ") + std::string(30, 'L'));
  EXPECT_EQ(Answers(), ans);
  // A visible change replaces it by what the field holds.
  r = Run("1<F1>x<F2><ESC><ESC>y");
  EXPECT_EQ(LineOf(1), "x" + std::string(29, 'L') + ",n,*******************************************************\r\n");
}

TEST_F(DataEntryRun, F9LeavesTheRecordAsItIs) {
  Design(PlainItems(2));
  Records({"a,b,*****\r\n"});
  TavroRun r = Run("1<F1>X<F9><DUMP>Y<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･ Xa"));
  EXPECT_EQ(Answers(), "YXa,b,***\r\n");
}

TEST_F(DataEntryRun, InsertAndDeleteNeedTheWorkFile) {
  Design(PlainItems(2));
  std::vector<std::string> lines;
  TenRecords(lines);
  Records(lines);
  const std::string ans = Answers(), ptr = ReadFile("work/SURVEY.PTR");
  // The work file lives beside the program, on C: here; too little room there.
  TavroRun r = Run("1<F1><F4><DUMP><F5><DUMP><ESC><ESC>y", {}, {{"TAVRO_FREE", "C=15999"}});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_FALSE(r.ScreenHas(0, U8(u8" ＩＤ挿入 ")));
  EXPECT_FALSE(r.ScreenHas(1, U8(u8" ＩＤ削除 ")));
  EXPECT_EQ(Answers(), ans);
  EXPECT_EQ(ReadFile("work/SURVEY.PTR"), ptr);
}

TEST_F(DataEntryRun, ARecordThatCannotBeLoadedEndsEntry) {
  Design(PlainItems(2));
  Records({"a,b,*****\r\n"});
  WriteFile("work/SURVEY.PTR", PointerBytes({0, 3}));   // record 2 points into record 1
  const std::string ans = Answers();
  TavroRun r = Run("1<F1><DUMP> <DUMP><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"D:\\SURVEY.PTR と D:\\SURVEY.ANS の関係が変です。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
  EXPECT_EQ(Answers(), ans);
}

TEST_F(DataEntryRun, PreviousOnRecordOneSavesAndStays) {
  Design(PlainItems(2));
  Records({"a,b,*****\r\n", "c,d,*****\r\n"});
  TavroRun r = Run("1<F3><BS><BS>1<ENTER>X<F1><DUMP><ROLLDOWN><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(ShownId(r, 1), 1);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･ Xa"));
  EXPECT_EQ(Answers(), "Xa,b,****\r\nc,d,*****\r\n");
  EXPECT_EQ(Pointers(), (std::vector<int32_t>{0, 11}));
}

TEST_F(DataEntryRun, ASeparatorIsRefusedAndTheOldAnswerStays) {
  Design(PlainItems(2));
  Records({"old,b,*****\r\n"});
  // The comma is refused; the field opens again on item 1 with "old".
  TavroRun r = Run("1<F1>x,y<ENTER><DUMP>!<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･ old"));
  EXPECT_EQ(Answers(), "!old,b,****\r\n");
}

TEST_F(DataEntryRun, AllowedCharactersHoldTheCursorOnce) {
  Design({{"NAME", RuleLine()}, {"AGE", RuleLine(' ', 'N', "0123456789")}, {"Q3", RuleLine()}});
  // 12a: the beep, the reason on the bottom row and the same item; RETURN again
  // without a change moves on, and the row is the status line again.
  TavroRun r = Run("1A<ENTER>12a<ENTER>Z<DUMP><BS><ENTER><DUMP>C<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ItemRow(r, 0, 2), U8(u8"    2] AGE･･ Z12a"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 25)), std::string(25, ' ') + U8(u8"a は使えない文字です。使える文字: 0123456789"));
  EXPECT_EQ(r.Row(1, 25).substr(0, 12), "    --------");
  EXPECT_EQ(Answers(), "A,12a,C,*****\r\n");
  // A blank is named, as it cannot be seen.
  r = Run("1<F1><DOWN>1 2<ENTER><DUMP><ESC><ESC>y");
  EXPECT_EQ(RightTrimmed(r.Row(0, 25)), std::string(25, ' ') + U8(u8"空白 は使えない文字です。使える文字: 0123456789"));
}

TEST_F(DataEntryRun, ConditionalJumpsOnReturnOnly) {
  std::vector<EntryItem> items = PlainItems(12);
  items[0].rule = RuleLine(' ', 'N', "", "12:10/3:11");
  Design(items);
  // 2 jumps to item 10, 3x to item 11, 4 and an empty answer go on to item 2;
  // ↓ on a matching answer does not jump.
  TavroRun r = Run(
      "12<ENTER>J<ENTER><HOME><F2>"
      "3x<ENTER>K<ENTER><HOME><F2>"
      "4<ENTER>L<ENTER><HOME><F2>"
      "<ENTER>M<ENTER><HOME><F2>"
      "2<DOWN>N<ENTER><HOME><F2><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(LineOf(1), "2,,,,,,,,,J,,,*****\r\n");
  EXPECT_EQ(LineOf(2), "3x,,,,,,,,,,K,,*****\r\n");
  EXPECT_EQ(LineOf(3), "4,L,,,,,,,,,,,*****\r\n");
  EXPECT_EQ(LineOf(4), ",M,,,,,,,,,,,*****\r\n");
  EXPECT_EQ(LineOf(5), "2,N,,,,,,,,,,,*****\r\n");
}

// Jumps and allowed characters compare characters, not bytes: hiragana and the
// full-width digits share their first byte, and １２３ (82 50 .. 82 52) hold the
// bytes of P, Q and R. A clause's characters are a set: いいえ begins with い.
TEST_F(DataEntryRun, JumpsAndAllowedCharactersCompareWholeCharacters) {
  std::vector<EntryItem> items = PlainItems(6);
  items[0].rule = RuleLine(' ', 'N', "", "１:3/２:5");
  items[1].rule = RuleLine(' ', 'N', "１２３");
  items[2].rule = RuleLine(' ', 'N', "", "はい:6");
  Design(items);
  TavroRun r = Run(
      u8"1２<ENTER>five<ENTER><UP><UP><UP><UP>"   // ２ jumps to item 5, not to 3
      u8"PQR<ENTER><DUMP><DEL><DEL><DEL>１２<ENTER>"   // PQR is held on item 2
      u8"ええ<ENTER>four<ENTER><ENTER><UP><UP><UP>"    // ええ does not jump
      u8"<DEL><DEL>いいえ<ENTER>six<ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(ItemRow(r, 0, 2), U8(u8"    2] Q2･･･ PQR"));
  EXPECT_EQ(Answers(), "２,１２,いいえ,four,five,six,*****\r\n");
}

// A set whose separator is "|", which is the second byte of ポ (83 7C): its
// Japanese items read whole, and editing one item at a time leaves every other
// item, and the other record, as they were.
TEST_F(DataEntryRun, ABarBetweenTheItemsKeepsJapaneseTextWhole) {
  Layout bar;
  bar.separator = '|';
  Design(PlainItems(4), bar);
  const std::string other = "abc|ボール|ー|x|*****\r\n";
  Records({"ポイント|ソフト|ア|表示|*****\r\n", other});
  struct Edit { const char8_t* keys; std::string line; bool refused; } edits[] = {
      {u8"<DEL>ピ", "ピイント|ソフト|ア|表示|*****\r\n", false},
      {u8"<DOWN><DEL><DEL><DEL>ポール", "ピイント|ポール|ア|表示|*****\r\n", false},
      {u8"<DOWN><DOWN>ボ", "ピイント|ポール|ボア|表示|***\r\n", false},
      // "|" typed is refused; ポイント, which holds its byte, is not.
      {u8"<DOWN><DOWN><DOWN>a|b<ENTER>ポイント", "ピイント|ポール|ボア|ポイント表示|*****\r\n", true},
  };
  for (const Edit& e : edits) {
    const std::u8string keys = u8"1<F1><F1>" + std::u8string(e.keys) + u8"<ESC><ESC>y";
    TavroRun r = Run(keys.c_str(), {}, {{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(LineOf(1), e.line);
    EXPECT_EQ(LineOf(2), other);
    EXPECT_EQ(r.ScreensWith(U8(u8"項目間分離記号が含まれてはいけません")) > 0, e.refused);
  }
  // The last edit outgrew the line: it moved to the end, the old line is garbage.
  EXPECT_EQ(Answers(), "\xBA\xDE\xD0\x24ント|ポール|ボア|表示|***\r\n" + other +
                           "ピイント|ポール|ボア|ポイント表示|*****\r\n");
  TavroRun r = Run("1<F1><F1><DUMP><ESC><ESC>y");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･ ピイント"));
  EXPECT_EQ(ItemRow(r, 0, 2), U8(u8"    2] Q2･･･ ポール"));
  EXPECT_EQ(ItemRow(r, 0, 3), U8(u8"    3] Q3･･･ ボア"));
  EXPECT_EQ(ItemRow(r, 0, 4), U8(u8"    4] Q4･･･ ポイント表示"));
}

TEST_F(DataEntryRun, KeysMoveAmongTheItemsAndF8DoesNothing) {
  Design(PlainItems(4));
  // ↓ CTRL+X ↑ CTRL+E HOME SHIFT+HOME, f･8 between, each item gets a mark.
  TavroRun r = Run("1<DOWN>b<C-X>c<UP>B<C-E>A<S-HOME>d<F8>D<HOME>a<UP>!<DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ShownId(r, 0), 1);
  EXPECT_EQ(Answers(), "!aA,Bb,c,Dd,*****\r\n");
}

TEST_F(DataEntryRun, TwentyFiveRowsShowTwentyOneItemsAndScrollByOne) {
  Design(PlainItems(30));
  TavroRun r = Run("1<DUMP><S-HOME><UP><UP><UP><UP><UP><UP><UP><UP><UP><DUMP><HOME><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(ItemRow(r, 0, 21), U8(u8"   21] Q21･･"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 24)).substr(0, 8), U8(u8"  前 ID"));
  // SHIFT+HOME scrolled item 30 to the last row; nine steps up stay in view.
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"   10] Q10･･"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 23)), U8(u8"   30] Q30･･"));
  EXPECT_EQ(RightTrimmed(r.Row(2, 3)), U8(u8"    1] Q1･･･"));
}

TEST_F(DataEntryRun, TwentyRowModeShowsSixteenItemsAndTheMenuReturnsToTwentyFive) {
  Layout l;
  l.rows = 20;
  Design(PlainItems(20), l);
  Records({"a" + std::string(19, ',') + "z,*****\r\n"});
  TavroRun r = Run("1<F1><DUMP><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN>"
                   "<DOWN><DOWN><DOWN><DOWN><DUMP><ESC><DUMP><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] Q1･･･ a"));
  EXPECT_EQ(ItemRow(r, 0, 16), U8(u8"   16] Q16･･"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 19)).substr(0, 8), U8(u8"  前 ID"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 20)), U8(u8"    -------- TAVRO  アンケート集計  Questionnaire Analyzer  Ver 3.40 --------"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 21)), "");
  // Sixteen steps down: item 17 scrolled in at row 18, item 2 on top.
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"    2] Q2･･･"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 18)), U8(u8"   17] Q17･･"));
  // Back in the main menu: 25 rows and the banner on row 25.
  EXPECT_TRUE(r.ScreenHas(2, U8(u8" メインメニュー ")));
  EXPECT_EQ(RightTrimmed(r.Row(2, 25)), U8(u8"    -------- TAVRO  アンケート集計  Questionnaire Analyzer  Ver 3.40 --------"));
}

TEST_F(DataEntryRun, NameWidthTwentyLeavesFiftyColumnsFromColumn29) {
  Layout l;
  l.nameWidth = 20;
  Design({{"ITEM", RuleLine()}}, l);
  TavroRun r = Run("1" + std::string(60, 'w') + "<DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  std::string row = r.Row(0, 3);
  // Column 29 is byte 28 of the row past the sixteen 3-byte dots' extra bytes.
  EXPECT_EQ(RightTrimmed(row), U8(u8"    1] ITEM････････････････ ") + std::string(50, 'w'));
  EXPECT_EQ(Answers(), std::string(50, 'w') + ",*****\r\n");
}

TEST_F(DataEntryRun, JapaneseTextIsStoredAsShiftJis) {
  Design({{"氏名", RuleLine(' ', 'K')}, {"ｶﾅ", RuleLine(' ', 'h')}});
  TavroRun r = Run(u8"1山田太郎<ENTER>ﾔﾏﾀﾞ<ENTER><F1><DUMP><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(), "山田太郎,ﾔﾏﾀﾞ,*****\r\n");
  EXPECT_EQ(ItemRow(r, 0, 1), U8(u8"    1] 氏名･ 山田太郎"));
  EXPECT_EQ(ItemRow(r, 0, 2), U8(u8"    2] ｶﾅ･･･ ﾔﾏﾀﾞ"));
}

TEST_F(DataEntryRun, WithoutBackgroundTheWindowRowsTakeTheNormalAttribute) {
  Layout l;
  l.background = 0;
  Design(PlainItems(2), l);
  TavroRun r = Run("1a<ENTER>b<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Answers(), "a,b,*****\r\n");
}

TEST_F(DataEntryRun, MemoryShortageEndsEntryWithoutSaving) {
  Design(PlainItems(2));
  Records({"a,b,*****\r\n"});
  // The heap holds the design and the record, not an answer of 60 bytes more.
  TavroRun r = Run("1<F1>" + std::string(60, 'm') + "<ENTER><DUMP> <DUMP><ESC>y", {}, {{"TAVRO_HEAP", "160"}});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"メモリが足りません。")));
  EXPECT_TRUE(r.ScreenHas(1, U8(u8" メインメニュー ")));
  EXPECT_EQ(Answers(), "a,b,*****\r\n");
}

}  // namespace
