#include "ui/input_field.h"

#include "ui_test_support.h"

namespace {

class InputFieldTest : public UiTest {
 protected:
  Text Edit(const Text& initial, int maxLen, int cursor, const std::string& keys, const Text& exits = "") {
    Keys(keys);
    return InputField(10, 5, initial, maxLen, cursor, exits, result);
  }
  Text Edit(const Text& initial, int maxLen, int cursor, const char8_t* keys, const Text& exits = "") {
    Keys(keys);
    return InputField(10, 5, initial, maxLen, cursor, exits, result);
  }
  Text result;
};

TEST_F(InputFieldTest, TypesInsertsAndEndsOnEnter) {
  EXPECT_EQ(Edit("", 10, 0, "abc<ENTER>"), "abc");
  EXPECT_EQ(result, Text("\0\x0D", 2));
  EXPECT_EQ(Edit("ac", 10, 2, "b<ENTER>"), "abc");
  EXPECT_EQ(Row(5).substr(9, 10), "abc       ");
}

TEST_F(InputFieldTest, DoubleByteAtTheLimitIsCutAway) {
  EXPECT_EQ(Edit("123456789", 10, 0, u8"漢<ENTER>"), "123456789");
}

TEST_F(InputFieldTest, OverwriteOverHalfACharacterLeavesASpace) {
  insertMode = false;
  EXPECT_EQ(Edit("漢字", 10, 1, "a<ENTER>"), "a 字");
  EXPECT_EQ(CursorShape(), 4);
}

TEST_F(InputFieldTest, BackspaceAndArrowsTreatCharactersWhole) {
  EXPECT_EQ(Edit("a漢", 10, 0, "<BS><ENTER>"), "a");
  EXPECT_EQ(Edit("a漢b", 10, 0, "<LEFT><LEFT>x<ENTER>"), "ax漢b");
  EXPECT_EQ(Edit("漢字", 10, 0, "<HOME><LEFT><LEFT><RIGHT>x<ENTER>"), "漢x字");
  EXPECT_EQ(Edit("abc", 10, 1, "<DEL><ENTER>"), "bc");
  EXPECT_EQ(Edit("漢c", 10, 1, "<DEL><ENTER>"), "c");
  EXPECT_EQ(Edit("abc", 10, 0, "<INS>x<INS><ENTER>"), "abcx");
  EXPECT_TRUE(insertMode);
}

TEST_F(InputFieldTest, FieldNeverPassesColumn80) {
  // Six bytes at most; what is typed at the end replaces the last byte.
  Keys("abcdefghij<ENTER>");
  EXPECT_EQ(InputField(75, 5, "", 20, 0, "", result), "abcdej");
}

TEST_F(InputFieldTest, CursorOnATrailByteStartsOnItsLead) {
  Keys("x<ENTER>");
  InputField(10, 5, "a漢", 10, 3, "", result);
  EXPECT_EQ(Row(5).substr(9, 5), U8(u8"ax漢"));
}

TEST_F(InputFieldTest, EscKeepsTheTextAndFunctionKeysEndWhenListed) {
  EXPECT_EQ(Edit("", 10, 0, "ab  <ESC>"), "ab");
  EXPECT_EQ(result, Text("\0\x1B", 2));
  EXPECT_EQ(Edit("", 10, 0, "x<F3>", Text("\0\x01", 2)), "x");
  EXPECT_EQ(result, Text("\0\x01" "C", 3));
  // Not listed: F3 is ignored and its letter is not typed.
  EXPECT_EQ(Edit("", 10, 0, "x<F3>y<ENTER>"), "xy");
}

// A burst (a paste, keys bunched over ssh) is in the buffer when the field
// reads its first key: every key of it acts, and nothing is left over.
TEST_F(InputFieldTest, KeysThatArriveTogetherAllAct) {
  struct Case {
    const char* initial;
    const char8_t* burst;
    const char* text;
  } cases[] = {
      {"abcd", u8"<LEFT>xyz<ENTER>", "abcxyzd"},
      {"abcd", u8"<BS>ab<ENTER>", "abcab"},
      {"abcd", u8"<LEFT><LEFT><LEFT>X<ENTER>", "aXbcd"},
      {"abcd", u8"<BS><BS><BS><ENTER>", "a"},
      {"abcd", u8"<LEFT><LEFT><DEL><DEL>x<ENTER>", "abx"},
      {"", u8"漢字<LEFT>x<ENTER>", "漢x字"},
      {"", u8"x<F3>y<ENTER>", "xy"},   // F3 is no key of this field; its letter is not typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Burst(c.burst);
    EXPECT_EQ(InputField(10, 5, c.initial, 10, 0, "", result), c.text);
    EXPECT_EQ(result, Text("\0\x0D", 2));
    EXPECT_EQ(TakePendingKeys(), "");
  }
}

// The key that ends a field takes only its own rest (a function key's letter);
// what follows it is the next field's. A byte left over from a key read as a
// one-key answer is no key of its own.
TEST_F(InputFieldTest, TheRestOfABurstGoesToTheNextField) {
  Burst("1<ENTER>25<ENTER>3<ENTER>");
  for (const char* answer : {"1", "25", "3"}) EXPECT_EQ(InputField(10, 5, "", 10, 0, "", result), answer);
  Burst("ab<F3>cd<ESC>");
  EXPECT_EQ(InputField(10, 5, "", 10, 0, Text("\0\x01", 2), result), "ab");
  EXPECT_EQ(result, Text("\0\x01" "C", 3));
  EXPECT_EQ(InputField(10, 5, "", 10, 0, "", result), "cd");
  EXPECT_EQ(result, Text("\0\x1B", 2));
  Burst("<F3>ab<ENTER>");
  EXPECT_EQ(WaitKey(), 1);
  EXPECT_EQ(InputField(10, 5, "", 10, 0, "", result), "ab");
}

// A running job stops on ESC wherever it stands among the keys waiting; the
// others stay, in order, for the screen after the job. The 0x1B that
// SHIFT+HOME/CLR carries second is no ESC.
TEST_F(InputFieldTest, EscStopsAJobAndTheOtherKeysStay) {
  Burst("ab<ESC>c");
  EXPECT_TRUE(EscPending());
  EXPECT_EQ(TakePendingKeys(), "abc");
  Burst("<S-HOME>x");
  EXPECT_FALSE(EscPending());
  EXPECT_EQ(TakePendingKeys(), Text("\x1C\x1B" "x", 3));
}

TEST_F(InputFieldTest, HelpOpensTheViewerOrArrivesWhenLocked) {
  static int shown = 0;
  SetHelpViewer([](int page) { shown = page; });
  helpPage = 7;
  EXPECT_EQ(Edit("", 10, 0, "<HELP>a<ENTER>"), "a");
  EXPECT_EQ(shown, 7);
  helpLocked = true;
  int code;
  Text keyText;
  uint8_t ch;
  Keys("<HELP>");
  ReadKeyCode(code, keyText, ch);
  EXPECT_EQ(code, 319);
  helpLocked = false;
  SetHelpViewer(nullptr);
}

TEST_F(InputFieldTest, KeyCodes) {
  struct Case { const char* key; int code; Text keyText; } cases[] = {
      {"<ROLLUP>", 310, KeyText(310)}, {"<ROLLDOWN>", 311, KeyText(311)}, {"<INS>", 312, KeyText(312)},
      {"<DEL>", 313, KeyText(313)}, {"<UP>", 314, KeyText(314)}, {"<LEFT>", 315, KeyText(315)},
      {"<RIGHT>", 316, KeyText(316)}, {"<DOWN>", 317, KeyText(317)}, {"<HOME>", 318, KeyText(318)},
      {"<S-HOME>", 4416, KeyText(4416)}, {"<F1>", 354, Text("\0\x01", 2)}, {"<F10>", 363, Text("\0\x01", 2)},
      {"<S-F1>", 354, Text("\x10\x01", 2)}, {"<S-ENTER>", 4096 + 13, Text("\x10\x0D", 2)},
      {"<ESC>", 27, Text("\0\x1B", 2)}, {"<C-Z>", 26, Text("\0\x1A", 2)}, {"<TAB>", 9, Text("\0\x09", 2)},
      {"a", 'a', Text("\0a", 2)},
  };
  for (const Case& c : cases) {
    Keys(c.key);
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    EXPECT_EQ(code, c.code) << c.key;
    EXPECT_EQ(keyText, c.keyText) << c.key;
    FlushKeys();
  }
}

}  // namespace
