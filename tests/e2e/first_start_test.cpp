// The first start of an installed tavro in a folder without a survey offers the
// sample of the installed data folder (share/tavro beside the program's bin/).
#include <filesystem>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

const char8_t kOffer[] = u8"見本のアンケート SAMPLE をここに写して対象にしますか ? (y/n)";
const char* const kSample[] = {"SAMPLE.DSN", "SAMPLE.ANS", "SAMPLE.PTR"};

// prog/ holds the program alone and share/tavro/ the installed sample: the run
// folder is laid out as an installed tree.
class FirstStartRun : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    fs::remove(prog + "/TAVSET.INI");
    for (const char* f : kSample) CopyFromSource(std::string("examples/data/") + f, std::string("share/tavro/") + f);
  }
  const std::string def = "userhome/.config/tavro/TAVRO.DEF";
};

TEST_F(FirstStartRun, YesCopiesTheSampleAndMakesItTheTarget) {
  TavroRun r = Run("<DUMP>y<DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_TRUE(r.ScreenHas(0, U8(kOffer)));
  for (const char* f : kSample) EXPECT_EQ(ReadFile(std::string("work/") + f), ReadFile(std::string("share/tavro/") + f)) << f;
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"   対象 : D:\\SAMPLE.DSN  サービス利用アンケート（サンプル）"));
  EXPECT_EQ(ReadFile(def), "D:\\\r\nD:\\SAMPLE.DSN\r\n5\r\n\r\n1\r\n,\r\n");
  // The next start is no first start.
  TavroRun again = Run("<DUMP><ESC>y");
  EXPECT_FALSE(again.ScreenHas(0, U8(kOffer)));
  EXPECT_EQ(again.Row(0, 3), r.Row(1, 3));
}

TEST_F(FirstStartRun, NoWritesNothing) {
  TavroRun r = Run("n<DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(r.Row(0, 3)), U8(u8"   対象 :"));
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_FALSE(Exists("userhome"));
}

TEST_F(FirstStartRun, NoOfferWhereThereIsASurveyOrAnEnvironment) {
  struct Case {
    const char* what;
    const char* file;
  } cases[] = {
      {"a design in the folder", "work/OTHER.DSN"},
      {"answers of the sample's name", "work/SAMPLE.ANS"},
      {"an environment file", "userhome/.config/tavro/TAVRO.DEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work);
    fs::remove_all(dir + "/userhome");
    fs::create_directories(work);
    WriteFile(c.file, c.file == std::string("userhome/.config/tavro/TAVRO.DEF") ? "D:\\\r\n\r\n5\r\n\r\n1\r\n,\r\n" : "x\r\n");
    // The key goes to the main menu, which then asks whether to quit.
    TavroRun r = Run("<DUMP><ESC>y");
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_FALSE(r.ScreenHas(0, U8(kOffer)));
    EXPECT_FALSE(Exists("work/SAMPLE.DSN"));
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST_F(FirstStartRun, ACopyThatFailsLeavesNoHalfOfTheSample) {
  // A folder named SAMPLE.DSN is no design, but the design cannot be written over it.
  fs::create_directories(work + "/SAMPLE.DSN");
  TavroRun r = Run("y<DUMP><ENTER><DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_TRUE(r.ScreenHas(0, U8(u8"ファイル D:\\SAMPLE.DSN の書き込みに失敗しました。")));
  EXPECT_EQ(RightTrimmed(r.Row(1, 3)), U8(u8"   対象 :"));
  EXPECT_FALSE(Exists("work/SAMPLE.ANS") || Exists("work/SAMPLE.PTR"));
  EXPECT_FALSE(Exists(def));
}

}  // namespace
