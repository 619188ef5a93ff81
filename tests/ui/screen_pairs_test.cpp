#include "platform/sjis.h"
#include "ui/text_ops.h"
#include "ui_test_support.h"

namespace {

using ScreenPairsTest = UiTest;

// The screen pairs a wider set of bytes than a text's reading does: 0x80 and
// 0xFD-0xFF start a two-cell pair on the screen, as they did on the machine, but
// are single-byte characters wherever a text is read, cut or compared. Each byte
// stands before 漢 (0x8A 0xBF): where the screen pairs the byte with 0x8A, the
// third cell holds 0xBF alone; elsewhere it holds the right half of 漢.
TEST_F(ScreenPairsTest, BoundaryBytesOnTheScreenAndInATextRead) {
  struct Case {
    uint8_t byte;
    bool screenPair;   // the screen takes the byte with 0x8A as one character
    bool lead;         // a text read takes it as a lead byte
  } const cases[] = {
      {0x7F, false, false}, {0x80, true, false}, {0x81, true, true},  {0x9F, true, true},
      {0xA0, false, false}, {0xDF, false, false}, {0xE0, true, true}, {0xFC, true, true},
      {0xFD, true, false},  {0xFF, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const Text text = std::string(1, static_cast<char>(c.byte)) + "漢";
    EXPECT_EQ(sjis::IsLead(c.byte), c.lead);
    EXPECT_EQ(ByteClass(text, 2), c.lead ? 2 : 1);
    EXPECT_EQ(sjis::CharLength(text.data(), 0, text.size()), c.lead ? 2u : 1u);
    gScreen = TextScreen{};
    PutText(1, 1, text);
    EXPECT_EQ(gScreen.chars[2] == SingleCell(0xBF), c.screenPair);
    gScreen = TextScreen{};
    ConsoleGotoXY(1, 1);
    ConsoleWrite(text);
    EXPECT_EQ(gScreen.chars[2] == SingleCell(0xBF), c.screenPair);
  }
}

}  // namespace
