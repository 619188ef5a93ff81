// tavro on a pseudo-terminal that answers the start-up probe as a terminal that
// draws sixel or kitty images would: the graphics plane reaches it as images
// (the title band, the idle picture of CTRL+D on the main menu), the answers
// never read as keys, an unchanged screen sends no image again, and at the end
// the images are removed. A terminal that answers nothing, and GRAPHICS=cells,
// get the cells.
#include "crash_support.h"
#include "pty_support.h"
#include "tests/platform/image_decoders.h"
#include "tests/platform/virtual_terminal.h"

namespace {

const std::string kQuit = "q";

// A terminal of 8 x 16 pixel cells: one of its pixels is one of the plane's.
const std::string kSixelTerminal = "\x1B[2;2R\x1B[6;16;8t\x1B[?2;0;1000;1000S\x1B[?63;1;2;4;6;9;15;22c";
const std::string kKittyTerminal = "\x1B[2;2R\x1B_Gi=31;OK\x1B\\\x1B[?62;22c";

// 16-colour mode as the terminal shows it: white, the idle picture's grey and
// bright blue, the title's blue.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBrightBlue = 0x0000FF, kBlue = 0x0000AF;

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
  return true;
}

class TerminalGraphics : public crash::CrashTest {
 protected:
  void SetUp() override {
    crash::CrashTest::SetUp();
    Install(crash::TwoItems(), {{"r1", "x"}});
  }
  void Settings(const std::string& lines) { WriteFile("prog/TAVSET.INI", lines); }

  // The screen's pixels after replaying everything tavro sent: the sixel images
  // where they were sent (the later over the earlier).
  static std::vector<uint32_t> SixelPixels(const std::string& bytes) {
    VirtualTerminal vt(false, 80, 26);
    vt.Run(bytes);
    std::vector<uint32_t> px(640 * 416, DecodedImage::kNotDrawn);
    for (const VirtualTerminal::Image& img : vt.images) {
      if (img.kind != 'P' || img.seq < vt.clearedAt) continue;
      DecodedImage d = DecodeSixel(img.body);
      EXPECT_EQ(d.error, "");
      for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
          if (d.At(x, y) != DecodedImage::kNotDrawn) px[(img.row * 16 + y) * 640 + img.col * 8 + x] = d.At(x, y);
    }
    return px;
  }
};

TEST_F(TerminalGraphics, SixelShowsTheTitleBandAndTheIdlePicture) {
  Settings("GRAPHICS=auto\r\n");
  PtyTavro t;
  t.probeAnswer = kSixelTerminal;
  // The blanks between the words of the banner are the image's: "Questionnaire" is text.
  ASSERT_TRUE(t.Start(prog, work, 80, 26, "xterm-256color", {}, {}, "Questionnaire"));
  EXPECT_NE(t.seen.find("\x1B[16t"), std::string::npos);
  std::vector<uint32_t> px = SixelPixels(t.seen);
  // The title band: white, with the stroked "TAVRO" in blue across its middle
  // (the clock's cells are text).
  int strokes = 0, elsewhere = 0;
  for (int x = 0; x < 568; ++x) {
    const uint32_t p = px[8 * 640 + x];
    EXPECT_TRUE(Near(p, kWhite) || Near(p, kBlue)) << x;
    (x >= 280 && x < 360 ? strokes : elsewhere) += Near(p, kBlue);
  }
  EXPECT_GT(strokes, 10);
  EXPECT_EQ(elsewhere, 0);

  // The clock ticks in text; the plane does not change: no image is sent.
  size_t before = t.seen.size();
  usleep(1200 * 1000);
  ASSERT_TRUE(t.Settle());
  EXPECT_GT(t.seen.size(), before);
  EXPECT_EQ(t.seen.find("\x1BP", before), std::string::npos);

  ASSERT_TRUE(t.Key("\x04"));  // CTRL+D: the picture
  px = SixelPixels(t.seen);
  EXPECT_TRUE(Near(px[188 * 640 + 471], kWhite));       // the face
  EXPECT_TRUE(Near(px[140 * 640 + 470], kBrightBlue));  // the hair
  EXPECT_TRUE(Near(px[96 * 640 + 470], kGrey));         // the outline
  // The eyes move: small images of their cells only.
  before = t.seen.size();
  usleep(600 * 1000);
  ASSERT_TRUE(t.Settle());
  const std::string animation = t.seen.substr(before);
  EXPECT_NE(animation.find("\x1BP"), std::string::npos);
  EXPECT_LT(animation.size(), 8000u);

  ASSERT_TRUE(t.Key("x"));  // ends the picture, and nothing else
  ASSERT_TRUE(t.Key(kQuit));
  ASSERT_NE(t.seen.find(U8(u8"終了しますか")), std::string::npos) << "the probe's answers typed something";
  const size_t quitAt = t.seen.size();
  ASSERT_TRUE(t.Send("y"));
  EXPECT_EQ(t.WaitForEnd(), 0);
  // The images go with the alternate screen, cleared first.
  const std::string end = t.seen.substr(quitAt);
  EXPECT_LT(end.find("\x1B[2J"), end.find("\x1B[?1049l"));
}

TEST_F(TerminalGraphics, KittyPlacesTheIdlePictureUnderTheTextAndRemovesItAtTheEnd) {
  PtyTavro t;  // no GRAPHICS= line: auto
  t.probeAnswer = kKittyTerminal;
  ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
  ASSERT_TRUE(t.Key("\x04"));
  VirtualTerminal vt(false);
  vt.Run(t.seen);
  std::vector<KittyCommand> sent = ReadKitty(vt.images);
  // The last image of row 12 (pixel rows 176..191) holds the middle of the face.
  const KittyCommand* row12 = nullptr;
  for (const KittyCommand& k : sent)
    if (k.keys.count("a") && k.keys.at("a") == "T" && k.row == 11) row12 = &k;
  ASSERT_NE(row12, nullptr);
  EXPECT_EQ(row12->image.error, "");
  EXPECT_EQ(row12->image.At(471, 12), kWhite);
  EXPECT_EQ(row12->image.At(620, 12), 0u);  // the background, black
  // Row 12 behind the window of the picture: the terminal's own background.
  EXPECT_EQ(vt.grid[11][60].bg, -1);

  ASSERT_TRUE(t.Key("x"));
  ASSERT_TRUE(t.Key(kQuit));
  ASSERT_NE(t.seen.find(U8(u8"終了しますか")), std::string::npos);
  const size_t quitAt = t.seen.size();
  ASSERT_TRUE(t.Send("y"));
  EXPECT_EQ(t.WaitForEnd(), 0);
  const std::string end = t.seen.substr(quitAt);
  int deleted = 0;
  for (size_t at = 0; (at = end.find("\x1B_Ga=d", at)) != std::string::npos; ++at) ++deleted;
  EXPECT_EQ(deleted, 25);
  EXPECT_LT(end.rfind("\x1B_Ga=d"), end.find("\x1B[?1049l"));
}

TEST_F(TerminalGraphics, CellsWhereTheTerminalDoesNotAnswerOrTheSettingsSaySo) {
  struct Case {
    const char* settings;
    std::string answer;
    bool asked;
  } cases[] = {
      {"GRAPHICS=auto\r\n", "", true},
      {"GRAPHICS=cells\r\n", kSixelTerminal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Settings(c.settings);
    PtyTavro t;
    t.probeAnswer = c.answer;
    ASSERT_TRUE(t.Start(prog, work, 80, 25, "xterm-256color"));
    ASSERT_TRUE(t.Key("\x04"));
    EXPECT_EQ(t.seen.find("\x1B[c") != std::string::npos, c.asked);
    EXPECT_EQ(t.seen.find("\x1BP"), std::string::npos);
    EXPECT_EQ(t.seen.find("a=T"), std::string::npos);
    VirtualTerminal vt(false);
    vt.Run(t.seen);
    EXPECT_EQ(vt.grid[11][58].bg, 231) << "the face as the cells' colour";
    EXPECT_EQ(t.End(), 0);
  }
}

}  // namespace
