/*
 * Checks the two steps that lead from a terminal's answers to a way of drawing graphics.
 * TakeTerminalReplies cuts the answers it recognises out of a byte buffer, records them in a
 * TerminalReplies and leaves the other bytes in order. PlanGraphics then weighs such a record
 * against the user's choice and the window's pixel size to give a GraphicsPlan. The two are tested
 * apart: the first from raw bytes, the second from records filled in by hand.
 */
#include "platform/terminal_replies.h"

#include <gtest/gtest.h>

namespace {

// What terminals answer to the start-up probe, as they send it (the answers in
// the order of the questions, keys typed meanwhile among them).
TEST(TerminalReplies, AnswersAreTakenOutAndKeysStay) {
  // `rest` is what must remain in the buffer. The size reports give height before width, the
  // reverse of the fields here: `6;17;9t` is a cell 9 wide and 17 high, `4;425;720t` an area 720
  // wide and 425 high.
  struct Case {
    const char* what;
    std::string bytes;
    std::string rest;
    bool position, attributes, sixel, kitty;
    int cellW, cellH, areaW, areaH, maxW = 0;
  } cases[] = {
      {"xterm -ti vt340",
       "\x1B[2;2R\x1B[6;17;9t\x1B[4;425;720t\x1B[?2;0;1000;1000S\x1B[?63;1;2;3;4;6;8;9;15;16;29c", "", true, true, true,
       false, 9, 17, 720, 425, 1000},
      {"a terminal that cannot tell its largest image", "\x1B[?2;3;0S\x1B[?63;4c", "", false, true, true, false, 0, 0,
       0, 0},
      {"kitty", "\x1B[2;2R\x1B_Gi=31;OK\x1B\\\x1B[6;20;10t\x1B[4;500;800t\x1B[?62;c", "", true, true, false, true, 10, 20,
       800, 500},
      {"a terminal without graphics", "\x1B[2;3R\x1B[?62;22c", "", true, true, false, false, 0, 0, 0, 0},
      {"a kitty error is no kitty", "\x1B_Gi=31;EINVAL:bad\x1B\\\x1B[?6c", "", false, true, false, false, 0, 0, 0, 0},
      {"another image's answer is not ours", "\x1B_Gi=3;OK\x1B\\\x1B[?6c", "", false, true, false, false, 0, 0, 0, 0},
      {"keys typed meanwhile stay in order", "a\x1B[2;2Rb\x1B[Ac\x1B[?64;4c\r", "ab\x1B[Ac\r", true, true, true, false, 0,
       0, 0, 0},
      {"an answer not yet complete waits", "\x1B[2;2R\x1B[?64;", "\x1B[?64;", true, false, false, false, 0, 0, 0, 0},
      {"only the first position counts", "\x1B[2;3R\x1B[2;2R", "\x1B[2;2R", true, false, false, false, 0, 0, 0, 0},
      {"what is none of our answers stays", "\x1B[13;2u\x1B[1;2t", "\x1B[13;2u\x1B[1;2t", false, false,
       false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call edits the buffer in place, so each case works on a copy, with a fresh record that
    // carries nothing over from the case before.
    std::string bytes = c.bytes;
    TerminalReplies r;
    TakeTerminalReplies(bytes, r);
    EXPECT_EQ(bytes, c.rest);
    EXPECT_EQ(r.position, c.position);
    EXPECT_EQ(r.attributes, c.attributes);
    EXPECT_EQ(r.sixel, c.sixel);
    EXPECT_EQ(r.kittyGraphics, c.kitty);
    EXPECT_EQ(r.cellWidth, c.cellW);
    EXPECT_EQ(r.cellHeight, c.cellH);
    EXPECT_EQ(r.areaWidth, c.areaW);
    EXPECT_EQ(r.areaHeight, c.areaH);
    EXPECT_EQ(r.sixelMaxWidth, c.maxW);
  }
  // An answer split over two reads is taken once the rest came.
  TerminalReplies r;
  // Without its final `c` the answer is still open: the 4 could be the start of a longer number.
  // The same buffer and record must go into both calls, since the unfinished bytes wait in the
  // buffer.
  std::string bytes = "\x1B[?63;4";
  TakeTerminalReplies(bytes, r);
  EXPECT_FALSE(r.attributes);
  bytes += "c";
  TakeTerminalReplies(bytes, r);
  EXPECT_TRUE(r.sixel);
  EXPECT_EQ(bytes, "");
}

TEST(TerminalReplies, TheChoiceAndTheAnswersMakeThePlan) {
  TerminalReplies none, sixel, kitty, both;
  sixel.sixel = both.sixel = true;
  sixel.cellWidth = both.cellWidth = 9;
  sixel.cellHeight = both.cellHeight = 17;
  kitty.kittyGraphics = both.kittyGraphics = true;
  // Over the 80 by 25 grid this gives 640 / 80 = 8 by 400 / 25 = 16 pixels a cell.
  TerminalReplies sixelByArea = none;  // only the text area's pixels
  sixelByArea.sixel = true;
  sixelByArea.areaWidth = 640;
  sixelByArea.areaHeight = 400;
  // With no size in the answers the window decides: 800 x 500 gives cells of 10 x 20, 240 x 150
  // only 3 x 6, which is refused, and 0 x 0 leaves the size unknown.
  TerminalReplies sixelNoSize = none;
  sixelNoSize.sixel = true;
  TerminalReplies sixelWide = sixel;
  sixelWide.sixelMaxWidth = 2000;
  struct Case {
    const char* what;
    GraphicsChoice choice;
    // Refers to the records above, which must outlive the table.
    const TerminalReplies& r;
    int windowW, windowH;
    GraphicsMode mode;
    int cellW, cellH;
    int maxWidth = 1000;  // unless the terminal tells, xterm's default limit
  } cases[] = {
      {"cells whatever the terminal says", GraphicsChoice::kCells, both, 0, 0, GraphicsMode::kCells, 0, 0},
      {"auto, no answer", GraphicsChoice::kAuto, none, 720, 400, GraphicsMode::kCells, 0, 0},
      {"auto, kitty first", GraphicsChoice::kAuto, both, 0, 0, GraphicsMode::kKitty, 0, 0},
      {"auto, sixel", GraphicsChoice::kAuto, sixel, 0, 0, GraphicsMode::kSixel, 9, 17},
      {"auto, sixel sized by its text area", GraphicsChoice::kAuto, sixelByArea, 0, 0, GraphicsMode::kSixel, 8, 16},
      {"auto, sixel sized by the window", GraphicsChoice::kAuto, sixelNoSize, 800, 500, GraphicsMode::kSixel, 10, 20},
      {"auto, sixel of no known size", GraphicsChoice::kAuto, sixelNoSize, 0, 0, GraphicsMode::kCells, 0, 0},
      {"auto, sixel of cells too small", GraphicsChoice::kAuto, sixelNoSize, 240, 150, GraphicsMode::kCells, 0, 0},
      {"sixel asked for where kitty is", GraphicsChoice::kSixel, both, 0, 0, GraphicsMode::kSixel, 9, 17},
      {"sixel asked for, no attributes", GraphicsChoice::kSixel, none, 640, 400, GraphicsMode::kSixel, 8, 16},
      {"kitty asked for, no answer", GraphicsChoice::kKitty, none, 0, 0, GraphicsMode::kKitty, 0, 0},
      {"a terminal that takes wide images", GraphicsChoice::kAuto, sixelWide, 0, 0, GraphicsMode::kSixel, 9, 17, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsPlan p = PlanGraphics(c.choice, c.r, c.windowW, c.windowH, 80, 25);
    EXPECT_EQ(p.mode, c.mode);
    // Cell size and image width are checked for sixel plans alone; the zeros in the other rows are
    // not expectations.
    if (p.mode != GraphicsMode::kSixel) continue;
    EXPECT_EQ(p.cellWidth, c.cellW);
    EXPECT_EQ(p.cellHeight, c.cellH);
    EXPECT_EQ(p.maxImageWidth, c.maxWidth);
  }
}

}  // namespace
