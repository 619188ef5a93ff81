#include "ui/input_front_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ui/input_field.h"
#include "ui/key_guide.h"
#include "ui_test_support.h"

namespace {

std::string Fixture(const char* name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/fixtures/" + name;
}

// What the screen showed while the field was open: the HELP key calls the help
// viewer from inside the field's key wait, which is where we look.
struct Snapshot {
  std::string field, bottom;
  uint16_t attrs[12] = {};
};
Snapshot gSnapshot;

class FrontEndTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Configure("FEPINT=1\r\nFEPNAME=TAVRO\r\nFEPDIC=" + Fixture("skk_fixture.jisyo") + "\r\n");
  }
  void TearDown() override {
    ResetInstallSettings();
    SetHelpViewer(nullptr);
  }
  void Configure(const std::string& settings) {
    ResetInstallSettings();
    ApplyInstallSettings(settings);
  }
  // One field at (10, 5), 20 bytes, in the given mode; the mode is off again after.
  Text Type(int mode, const std::string& keys, const Text& initial = "", int maxLen = 20, const Text& exits = "") {
    SetInputMode(mode);
    Keys(keys);
    Text t = InputField(10, 5, initial, maxLen, 0, exits, result);
    SetInputMode(5);
    return t;
  }
  Text Type(int mode, const char8_t* keys) { return Type(mode, std::string(reinterpret_cast<const char*>(keys))); }
  void SnapshotOnHelp() {
    helpPage = 1;
    SetHelpViewer([](int) {
      gSnapshot.field = ScreenText(5).substr(9, 40);
      gSnapshot.bottom = ScreenText(25);
      for (int i = 0; i < 12; ++i) gSnapshot.attrs[i] = gScreen.attrs[CellIndex(10 + i, 5)];
    });
  }
  static std::string RightTrimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
  static bool StartsWith(const std::string& s, const char8_t* prefix) { return s.rfind(U8(prefix), 0) == 0; }
  Text result;
};

TEST_F(FrontEndTest, RomajiToKatakanaTypesHalfWidthKana) {
  EXPECT_EQ(Type(3, "yamada<ENTER>"), "ﾔﾏﾀﾞ");
  EXPECT_EQ(result, Text("\0\x0D", 2));
  EXPECT_EQ(Type(3, "toukyou<ENTER>"), "ﾄｳｷｮｳ");
  EXPECT_EQ(Type(3, "kitte ra-men<ENTER>"), "ｷｯﾃ ﾗｰﾒﾝ");
  // A pending n is ん when the field is left; digits are typed as they are.
  EXPECT_EQ(Type(3, "3ban<ENTER>"), "3ﾊﾞﾝ");
  EXPECT_EQ(Type(3, "sanpo<ESC>"), "ｻﾝﾎﾟ");
  // BS takes back a letter not decided yet, else the character before the cursor.
  EXPECT_EQ(Type(3, "kax<BS>i<ENTER>"), "ｶｲ");
  EXPECT_EQ(Type(3, "ka<BS>ki<ENTER>"), "ｷ");
}

TEST_F(FrontEndTest, CommittedTextKeepsTheFieldsRules) {
  // Overwrite mode: the kana replace as many bytes as they have.
  insertMode = false;
  EXPECT_EQ(Type(3, "ka<ENTER>", "ABCD"), "ABCDｶ");
  SetInputMode(3);
  Keys("ka<ENTER>");
  EXPECT_EQ(InputField(10, 5, "ABCD", 20, 1, "", result), "ｶBCD");
  SetInputMode(5);
  insertMode = true;
  // The field's length holds: ﾀﾞ is two bytes, only ﾀ fits.
  EXPECT_EQ(Type(3, "yamada<ENTER>", "", 3), "ﾔﾏﾀ");
}

TEST_F(FrontEndTest, RomajiToKanjiConvertsWithTheDictionary) {
  EXPECT_EQ(Type(1, "toukyou<SPACE><ENTER><ENTER>"), "東京");
  // RETURN with a run open commits it; the next RETURN ends the field.
  SetInputMode(1);
  Keys("toukyou<SPACE><ENTER>1<ENTER>");
  EXPECT_EQ(InputField(10, 5, "", 20, 0, "", result), "東京1");
  SetInputMode(5);
  // Okurigana: かく is 角 first, and 書く after the nouns; a capital where the
  // okurigana begin (as in SKK) puts 書く first. All capitals mark nothing.
  EXPECT_EQ(Type(1, "kaku<SPACE><ENTER><ENTER>"), "角");
  EXPECT_EQ(Type(1, "kaku<SPACE><SPACE><SPACE><ENTER><ENTER>"), "書く");
  EXPECT_EQ(Type(1, "kaKu<SPACE><ENTER><ENTER>"), "書く");
  EXPECT_EQ(Type(1, "KAKU<SPACE><ENTER><ENTER>"), "角");
  EXPECT_EQ(Type(1, "taBeru<SPACE><ENTER><ENTER>"), "食べる");
  // Typing on takes the candidate shown and starts a new run.
  EXPECT_EQ(Type(1, "toukyou<SPACE>to<ENTER><ENTER>"), "東京と");
  // A word the dictionary does not know is offered in katakana, then as typed: in
  // kana, then in the letters of the keys (which is how Latin letters go in).
  EXPECT_EQ(Type(1, "pasokon<SPACE><ENTER><ENTER>"), "パソコン");
  EXPECT_EQ(Type(1, "pasokon<SPACE><SPACE><ENTER><ENTER>"), "ぱそこん");
  EXPECT_EQ(Type(1, "Tokyo<SPACE><SPACE><SPACE><ENTER><ENTER>"), "Tokyo");
  // Letters taken back by BS are no longer typed; a kana taken back leaves the
  // letters unknown, and they are not offered.
  EXPECT_EQ(Type(1, "Tokyox<BS><SPACE><SPACE><SPACE><ENTER><ENTER>"), "Tokyo");
  EXPECT_EQ(Type(1, "Tokyoa<BS><SPACE><SPACE><SPACE><ENTER><ENTER>"), "トキョ");
  // RETURN without SPACE keeps the hiragana.
  EXPECT_EQ(Type(1, "kanji<ENTER><ENTER>"), "かんじ");
  // SPACE with no run open is a space.
  EXPECT_EQ(Type(1, "<SPACE>a<ENTER><ENTER>"), " あ");
}

TEST_F(FrontEndTest, SpaceShowsTwoCandidatesThenTheList) {
  // かんじ: 漢字 感じ from the dictionary in the field; the third SPACE lists the
  // rest (幹事 カンジ かんじ and the letters typed), RETURN takes the first of the
  // page and a digit its own. SPACE after the last page shows the first page again.
  struct Case {
    const char* keys;
    const char* chosen;
  };
  const Case cases[] = {
      {"kanji<SPACE>", "漢字"},
      {"kanji<SPACE><SPACE>", "感じ"},
      {"kanji<SPACE><SPACE><SPACE>", "幹事"},
      {"kanji<SPACE><SPACE><SPACE>2", "カンジ"},
      {"kanji<SPACE><SPACE><SPACE>3", "かんじ"},
      {"kanji<SPACE><SPACE><SPACE>4", "kanji"},
      {"kanji<SPACE><SPACE><SPACE>5", "幹事"},  // no fifth on the page: nothing happens
      {"kanji<SPACE><SPACE><SPACE><SPACE>", "幹事"},
      // こう: 12 words, コウ, こう and kou; the list pages are 考 … 校 and 行 … kou.
      {"kou<SPACE><SPACE><SPACE>5", "香"},
      {"kou<SPACE><SPACE><SPACE><SPACE>", "行"},
      {"kou<SPACE><SPACE><SPACE><SPACE>5", "こう"},
      {"kou<SPACE><SPACE><SPACE><SPACE>6", "kou"},
      {"kou<SPACE><SPACE><SPACE><DOWN>1", "行"},
      {"kou<SPACE><SPACE><SPACE><SPACE><SPACE>", "考"},
      {"kou<SPACE><SPACE><SPACE><SPACE><UP>7", "校"},
      {"kou<SPACE><SPACE><SPACE><UP>", "項"},  // above the first page: the second again
  };
  for (const Case& c : cases) EXPECT_EQ(Type(1, std::string(c.keys) + "<ENTER><ENTER>"), c.chosen) << c.keys;
  // A digit typed on with a candidate in the field (no list) goes in after it.
  EXPECT_EQ(Type(1, "kanji<SPACE>2<ENTER>"), "漢字2");
  // ↑ and ↓ step back and on while a candidate is in the field.
  EXPECT_EQ(Type(1, "kanji<SPACE><UP><ENTER><ENTER>"), "kanji");
  EXPECT_EQ(Type(1, "kanji<SPACE><DOWN><DOWN><UP><ENTER><ENTER>"), "感じ");
}

TEST_F(FrontEndTest, TheListStandsInAWindowByTheField) {
  static std::vector<std::string> rows;
  static std::string bottom;
  helpPage = 1;
  SetHelpViewer([](int) {
    rows.clear();
    for (int y = 6; y <= 14; ++y) rows.push_back(ScreenText(y).substr(8, 12));
    bottom = ScreenText(25);
  });
  const std::vector<std::string> under = {Row(6), Row(7), Row(14)};
  Type(1, "kou<SPACE><SPACE><SPACE><HELP><ENTER><ENTER>");
  // Under the field at (10, 5): the window's top line on the row below it, then
  // seven rows from the column of the run.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(RightTrimmed(rows[0]), "");
  EXPECT_EQ(RightTrimmed(rows[1]), U8(u8" 1 考"));
  EXPECT_EQ(RightTrimmed(rows[7]), U8(u8" 7 校"));
  EXPECT_EQ(RightTrimmed(rows[8]), "");
  EXPECT_TRUE(StartsWith(bottom, u8"ﾛｰﾏ漢字 3-9/15 ")) << bottom;
  // The next page, with blank rows under its six.
  Type(1, "kou<SPACE><SPACE><SPACE><SPACE><HELP><ENTER><ENTER>");
  EXPECT_EQ(RightTrimmed(rows[1]), U8(u8" 1 行"));
  EXPECT_EQ(RightTrimmed(rows[5]), U8(u8" 5 こう"));
  EXPECT_EQ(RightTrimmed(rows[6]), " 6 kou");
  EXPECT_EQ(RightTrimmed(rows[7]), "");
  EXPECT_TRUE(StartsWith(bottom, u8"ﾛｰﾏ漢字 10-15/15 ")) << bottom;
  // The window goes with the choice.
  EXPECT_EQ((std::vector<std::string>{Row(6), Row(7), Row(14)}), under);
  // A field low on the screen gets the window above it.
  SetInputMode(1);
  Keys("kou<SPACE><SPACE><SPACE><HELP><ENTER><ENTER>");
  SetHelpViewer([](int) {
    rows.clear();
    for (int y = 14; y <= 20; ++y) rows.push_back(ScreenText(y).substr(8, 12));
  });
  InputField(10, 21, "", 20, 0, "", result);
  SetInputMode(5);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(RightTrimmed(rows[0]), U8(u8" 1 考"));
  EXPECT_EQ(RightTrimmed(rows[6]), U8(u8" 7 校"));
}

// Each word is converted on its own: what is committed (by RETURN or by typing
// on) ends its run, a particle typed without SPACE stays kana, and a capital marks
// where okurigana begin.
TEST_F(FrontEndTest, ASentenceTypedWordByWord) {
  EXPECT_EQ(Type(1, "watashi<SPACE>hagakkou<SPACE>niiKu<SPACE><ENTER><ENTER>"), "私は学校に行く");
  EXPECT_EQ(Type(1, "watashi<SPACE><ENTER>ha<ENTER>gakkou<SPACE><ENTER>ni<ENTER>iKu<SPACE><ENTER><ENTER>"),
            "私は学校に行く");
  // The particle alone stays as typed; は would be 葉 only by SPACE on it.
  EXPECT_EQ(Type(1, "watashi<SPACE>ha<ENTER><ENTER>"), "私は");
  EXPECT_EQ(Type(1, "ha<SPACE><ENTER><ENTER>"), "葉");
}

TEST_F(FrontEndTest, BsAndEscEditTheRun) {
  // BS takes back the last kana of the run.
  EXPECT_EQ(Type(1, "kanjio<BS><SPACE><ENTER><ENTER>"), "漢字");
  // ... and the last letter not decided yet.
  EXPECT_EQ(Type(1, "kanjik<BS><SPACE><ENTER><ENTER>"), "漢字");
  // From a candidate, BS and ESC go back to the reading.
  EXPECT_EQ(Type(1, "kanji<SPACE><BS><ENTER><ENTER>"), "かんじ");
  EXPECT_EQ(Type(1, "kanji<SPACE><SPACE><ESC><SPACE><ENTER><ENTER>"), "漢字");
  // ESC drops a run being typed; without a run it ends the field as always.
  EXPECT_EQ(Type(1, "kanji<ESC>ka<ENTER><ENTER>"), "か");
  EXPECT_EQ(Type(1, "abc<ENTER><ESC>"), "あbc");
  EXPECT_EQ(result, Text("\0\x1B", 2));
  // BS with nothing open edits the field.
  EXPECT_EQ(Type(1, "ka<ENTER><BS>ki<ENTER><ENTER>"), "き");
}

TEST_F(FrontEndTest, OtherKeysCommitTheRunAndThenAct) {
  // An exit key of the field: the run goes in first, then the field ends with it.
  EXPECT_EQ(Type(1, "kanji<F3>", "", 20, Text("\0\x01", 2)), "かんじ");
  EXPECT_EQ(result, Text("\0\x01" "C", 3));
  EXPECT_EQ(Type(1, "kanji<SPACE><F3>", "", 20, Text("\0\x01", 2)), "漢字");
  // A cursor key: the run goes in at the cursor, then the cursor moves.
  EXPECT_EQ(Type(1, "ka<LEFT>ki<ENTER><ENTER>"), "きか");
}

TEST_F(FrontEndTest, KanaKeyboardToKanji) {
  // と う き ょ う on the kana keys: s 4 g ) 4.
  EXPECT_EQ(Type(2, "s4g)4<SPACE><ENTER><ENTER>"), "東京");
  // The sound-mark key joins the kana before it.
  EXPECT_EQ(Type(2, "t@<ENTER><ENTER>"), "が");
  EXPECT_EQ(Type(2, "f[<ENTER><ENTER>"), "ぱ");
}

TEST_F(FrontEndTest, WithoutADictionaryModesOneAndTwoTypeKana) {
  Configure("FEPINT=1\r\nFEPNAME=TAVRO\r\nFEPDIC=/nonexistent/SKK-JISYO.L\r\n");
  EXPECT_EQ(Type(1, "toukyou<SPACE>to<ENTER>"), "とうきょう と");
  EXPECT_FALSE(InputFrontEndConverts());
  // The kana keyboard holds the last kana for a sound mark, and no longer.
  EXPECT_EQ(Type(2, "t@q<ENTER>"), "がた");
  SnapshotOnHelp();
  Type(1, "ka<HELP><ENTER>");
  EXPECT_TRUE(StartsWith(gSnapshot.bottom, u8"ﾛｰﾏ漢字 辞書なし")) << gSnapshot.bottom;
}

TEST_F(FrontEndTest, ModeFiveAndFepIntZeroLeaveTypingAsItIs) {
  EXPECT_EQ(Type(3, "yamada<ENTER>"), "ﾔﾏﾀﾞ");
  SetInputMode(5);
  EXPECT_EQ(InputFrontEndMode(), 0);
  Keys("yamada<SPACE><ENTER>");
  EXPECT_EQ(InputField(10, 5, "", 20, 0, "", result), "yamada");
  Configure("FEPNAME=TAVRO\r\n");  // FEPINT 0: no control
  EXPECT_EQ(Type(3, "yamada<ENTER>"), "yamada");
  EXPECT_EQ(InputFrontEndMode(), 0);
  // Another front end's name: ours stays out of it.
  Configure("FEPINT=1\r\nFEPNAME=ATOK\r\n");
  EXPECT_EQ(Type(3, "yamada<ENTER>"), "yamada");
}

TEST_F(FrontEndTest, TheRunStandsMarkedAtTheCursorAndTheModeShowsBelow) {
  SnapshotOnHelp();
  Type(1, "kan<HELP><SPACE><ENTER><ENTER>", "AB");
  // The run "かn" follows "AB", underlined.
  EXPECT_EQ(gSnapshot.field.substr(0, 6), U8(u8"ABかn"));
  EXPECT_EQ(gSnapshot.attrs[1] & kAttrUnderline, 0);
  EXPECT_NE(gSnapshot.attrs[2] & kAttrUnderline, 0);
  EXPECT_NE(gSnapshot.attrs[4] & kAttrUnderline, 0);
  EXPECT_EQ(gSnapshot.attrs[5] & kAttrUnderline, 0);
  EXPECT_TRUE(StartsWith(gSnapshot.bottom, u8"ﾛｰﾏ漢字 ")) << gSnapshot.bottom;
  // A candidate shows reversed, its number beside the mode.
  Type(1, "kanji<SPACE><SPACE><HELP><ENTER><ENTER>");
  EXPECT_EQ(gSnapshot.field.substr(0, 6), U8(u8"感じ"));
  EXPECT_NE(gSnapshot.attrs[0] & kAttrReverse, 0);
  EXPECT_TRUE(StartsWith(gSnapshot.bottom, u8"ﾛｰﾏ漢字 2/6 ")) << gSnapshot.bottom;
  // The run is drawn into the field, not over what follows the cursor.
  Type(3, "k<HELP><ENTER>", "XY");
  EXPECT_EQ(gSnapshot.field.substr(0, 3), "XYk");
  EXPECT_TRUE(StartsWith(gSnapshot.bottom, u8"ﾛｰﾏ>ｶﾅ ")) << gSnapshot.bottom;
  // After the field the row below is as it was, and the field's attributes too.
  EXPECT_EQ(ScreenText(25).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(AttrAt(12, 5) & kAttrUnderline, 0);
  EXPECT_EQ(Row(5).substr(9, 5), "XYk  ");
}

TEST_F(FrontEndTest, KeysBunchedWithTextStayKeys) {
  // Over a slow line the last letters and RETURN arrive together: the help viewer,
  // called from inside the field's key wait, puts them into the buffer at once.
  helpPage = 1;
  SetHelpViewer([](int) {
    for (const char* c : {"k", "a", "\r", "x"}) PushKeyPress(CharKey(c));
  });
  Keys("<HELP><ENTER>");
  EXPECT_EQ(InputField(10, 5, "", 20, 0, "", result), "ka");
  // What follows the ending key stays waiting for whatever reads keys next.
  EXPECT_EQ(result, Text("\0\x0D", 2));
  EXPECT_EQ(TakePendingKeys(), "x");
  EXPECT_EQ(Type(3, "<HELP><ENTER>"), "ｶ");
  EXPECT_EQ(TakePendingKeys(), "x");
  // A desktop input method's string comes in whole, also in a mode.
  SetHelpViewer([](int) {
    for (const char* c : {"東", "京"}) PushKeyPress(CharKey(c));
  });
  EXPECT_EQ(Type(3, "<HELP>ka<ENTER>"), "東京ｶ");
}

// An empty piece of a mode string (0xFFFF) drops nothing: no front end here
// leaves bytes in the keyboard buffer, so those waiting are the user's.
TEST_F(FrontEndTest, ModeSwitchesLeaveTheKeysTypedAhead) {
  static std::vector<uint16_t> raised;
  raised.clear();
  Configure("FEPINT=1\r\nFEPMODE1=12//34\r\n");
  SetInputModeBackend([](int32_t, uint16_t code) { raised.push_back(code); });
  Burst("ab<ENTER>");
  SetInputMode(1);
  SetInputModeBackend(nullptr);
  EXPECT_EQ(raised, (std::vector<uint16_t>{0x12, 0x34}));
  EXPECT_EQ(TakePendingKeys(), "ab\r");
}

TEST_F(FrontEndTest, AFieldOpenedInsideTheFieldGoesWithoutTheFrontEnd) {
  static Text inner;
  helpPage = 1;
  SetHelpViewer([](int) {
    Text r;
    inner = InputField(10, 7, "", 10, 0, "", r);
  });
  EXPECT_EQ(Type(3, "<HELP>ka<ENTER>ka<ENTER>"), "ｶ");
  EXPECT_EQ(inner, "ka");
}

TEST_F(FrontEndTest, StartUpCheck) {
  // Ours with its dictionary: no question, no notice.
  Text notice;
  EXPECT_TRUE(InputFrontEndPresent(notice));
  EXPECT_EQ(notice, "");
  CheckInputFrontEnd();
  EXPECT_EQ(InstallSettings.fepInt, 1);
  // Ours without one: a notice, the control stays on, and the rows are clean after.
  Configure("FEPINT=1\r\nFEPNAME=TAVRO\r\nFEPDIC=/nonexistent/SKK-JISYO.L\r\n");
  EXPECT_TRUE(InputFrontEndPresent(notice));
  EXPECT_NE(notice.find("漢字変換の辞書 (SKK-JISYO) が見つかりません。"), Text::npos);
  ClearRows(1, 25);
  GotoXY(1, 1);
  CheckInputFrontEnd();
  EXPECT_EQ(InstallSettings.fepInt, 1);
  EXPECT_EQ(RightTrimmed(Row(1)) + RightTrimmed(Row(2)) + RightTrimmed(Row(3)), "");
  // A front end that cannot be reached: the question; n switches the control off.
  char dump[] = "/tmp/tavro_fep_dump_XXXXXX";
  int fd = mkstemp(dump);
  ASSERT_GE(fd, 0);
  close(fd);
  SetScreenDumpPath(dump);
  for (const char* answer : {"n", "y"}) {
    Configure("FEPINT=60\r\nFEPNAME=ATOK\r\n");
    ClearRows(1, 25);
    Keys(std::string("<DUMP>") + answer);
    CheckInputFrontEnd();
    EXPECT_EQ(InstallSettings.fepInt, answer[0] == 'y' ? 0x60 : 0) << answer;
  }
  SetScreenDumpPath("");
  std::ifstream in(dump);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(RightTrimmed(line), U8(u8"日本語入力はATOK ですか ? (y/n)"));
  std::remove(dump);
  // One whose switch commands are found: no question.
  Configure("FEPINT=1\r\nFEPNAME=IBUS\r\nFEPCMD5=true\r\n");
  EXPECT_TRUE(InputFrontEndPresent(notice));
  Configure("FEPINT=1\r\nFEPNAME=IBUS\r\nFEPCMD5=no-such-switch-command --on\r\n");
  EXPECT_FALSE(InputFrontEndPresent(notice));
}

TEST_F(FrontEndTest, SwitchCommandsRunAsConfigured) {
  char dir[] = "/tmp/tavro_fep_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string log = std::string(dir) + "/Switch.Log";
  // The command keeps its case; it runs with no terminal and with any FEPNAME.
  Configure("FEPINT=1\r\nFEPNAME=IBUS\r\nFEPCMD1=echo On1 >> " + log + "\r\nFEPCMD5=echo Off >> " + log +
            " ; a comment\r\n");
  SetInputMode(1);
  SetInputMode(3);  // no command for mode 3
  SetInputMode(5);
  EXPECT_EQ(InputFrontEndMode(), 0);
  std::ifstream in(log);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "On1\nOff\n");
  // With ours named too, both act.
  Configure("FEPINT=1\r\nFEPNAME=TAVRO\r\nFEPCMD3=echo On3 >> " + log + "\r\n");
  SetInputMode(3);
  EXPECT_EQ(InputFrontEndMode(), 3);
  SetInputMode(5);
  std::ifstream again(log);
  std::stringstream ss2;
  ss2 << again.rdbuf();
  EXPECT_EQ(ss2.str(), "On1\nOff\nOn3\n");
  std::remove(log.c_str());
  rmdir(dir);
}

}  // namespace
