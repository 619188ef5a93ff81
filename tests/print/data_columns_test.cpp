// The layout rules of the printouts: items per block, names and answers fitted
// to the data width, the input-type and sound texts of the definition.
#include <gtest/gtest.h>

#include "print/data_columns.h"
#include "print/definition_printout.h"

namespace {

TEST(DataColumns, ItemsPerBlock) {
  struct Case {
    int printer, width, columns;
  } cases[] = {
      {80, 7, 8},   // 10 + 8 x 8 = 74 columns
      {96, 7, 10},
      {19, 7, 1},   // the narrowest printer that takes one item
      {18, 7, 0},
      {11, 1, 0},
      {0, 7, -1},   // the caller ends before it asks
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnsPerBlock(c.printer, c.width), c.columns) << c.printer << "/" << c.width;
}

// Texts are Shift-JIS ("" literals): あ..け are two bytes each.
TEST(DataColumns, AnswersFittedToTheWidth) {
  struct Case {
    const char* answer;
    int width;
    const char* printed;
  } cases[] = {
      {"ABCDEFGHIJ", 7, "ABCDEF<"},
      {"あいうえ", 7, "あいう<"},      // byte 7 begins the fourth character
      {"aかきくけ", 7, "aかき_<"},     // byte 7 ends the third
      {"ABCDEFG", 7, "ABCDEFG"},      // exactly the width: no mark
      {"あいう", 7, "あいう"},
      {"", 7, ""},
      {"AB", 1, "<"},
      {"あ", 1, "<"},
      {"あい", 2, "_<"},
      {"aあ", 2, "a<"},
      {"aあ", 3, "aあ"},
      {"aあい", 3, "a_<"},
  };
  for (const Case& c : cases) EXPECT_EQ(FitAnswer(c.answer, c.width), c.printed) << c.answer << " / " << c.width;
}

TEST(DataColumns, HeaderNamesCutWithoutSplittingACharacter) {
  EXPECT_EQ(HeaderName("ABCDEFGHIJ", 7), "ABCDEFG");
  EXPECT_EQ(HeaderName("あいうえ", 7), "あいう");
  EXPECT_EQ(HeaderName("aかきくけ", 7), "aかきく");
  EXPECT_EQ(HeaderName("Q1", 7), "Q1");
  EXPECT_EQ(PadRight(HeaderName("あいうえ", 7), 8), "あいう  ");
}

TEST(DefinitionTexts, InputTypeAndSound) {
  struct Case {
    const char* rule;
    const char* type;
    const char* sound;
  } cases[] = {
      {"\x01" "B\x02" "K\x06\x07\x08\x09", "かな →漢字 ", "Sound On "},
      {"\x01 \x02R\x06\x07\x08\x09", "ﾛｰﾏ字→漢字 ", "         "},
      {"\x01 \x02h\x06\x07\x08\x09", "ﾛｰﾏ字→ｶﾀｶﾅ ", "         "},
      {"\x01" "B\x02N\x06\x07\x08\x09", "            ", "Sound On "},
      {"\x01" "B", "            ", "Sound On "},  // a line cut short reads as normal input
      {"", "            ", "         "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InputTypeText(c.rule), c.type);
    EXPECT_EQ(InputTypeText(c.rule).size(), 12u);
    EXPECT_EQ(SoundText(c.rule), c.sound);
  }
}

}  // namespace
