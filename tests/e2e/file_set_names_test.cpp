// Surveys whose host names are no 8.3 names: the files of one set share one alias
// stem, which stays the same whatever files come and go beside it, so a target
// chosen once always opens its own design with its own answers. A target whose
// alias names no survey any more is refused, never opened.
#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;

// The aliases of the two stems: two letters and a hash of the stem.
const char kAlpha[] = "D:\\SU7G6K~1.DSN";
const char kBeta[] = "D:\\SURA9B~1.DSN";

class FileSetNames : public crash::CrashTest {
 protected:
  static Design Alpha() {
    Design d;
    d.title = "Alpha survey";
    d.names = {"A1", "A2", "A3"};
    return d;
  }
  static Design Beta() {
    Design d;
    d.title = "Beta survey";
    d.names = {"B1", "B2"};
    return d;
  }
  void SetUp() override {
    CrashTest::SetUp();
    WriteFile("work/surveyalpha.DSN", fixture::DesignFile(Alpha()));
    Put("work/surveybeta", Beta(), kBetaRecords);
  }
  void Put(const std::string& base, const Design& d, const std::vector<Record>& records) {
    WriteFile(base + ".DSN", fixture::DesignFile(d));
    fixture::Answers a = fixture::AnswerFiles(records);
    WriteFile(base + ".ANS", a.ans);
    WriteFile(base + ".PTR", a.ptr);
  }
  std::string Target() const { return ReadFile("prog/TAVRO.DEF").substr(5, 15); }
  static bool Shown(const TavroRun& r, const std::string& text) {
    for (size_t i = 0; i < r.screens.size(); ++i)
      if (r.ScreenHas(i, text)) return true;
    return false;
  }
  const std::vector<Record> kBetaRecords = {{"b1", "x"}, {"b2", "y"}};
};

// alpha has no data yet; beta's answers are the only .ANS in the folder. Chosen
// in the selector, alpha gets answer files of its own: data entry starts on an
// empty survey and the save lands in surveyalpha.ANS.
TEST_F(FileSetNames, ASurveyWithoutDataNeverOpensAnotherSurveysAnswers) {
  const std::vector<std::string> beta = Files(SetFiles("work/surveybeta"));
  TavroRun r = Run("6<DUMP><ENTER>1<DUMP>a1<ENTER>a2<ENTER>a3<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_NE(r.Row(0, 4).find("SU7G6K~1.DSN"), std::string::npos) << crash::ScreensText(r);
  EXPECT_NE(r.Row(0, 4).find("Alpha survey"), std::string::npos);
  EXPECT_NE(r.Row(0, 5).find("SURA9B~1.DSN"), std::string::npos);
  EXPECT_EQ(Target(), kAlpha);
  EXPECT_TRUE(r.ScreenHas(1, "[ ID = 1 ]")) << crash::ScreensText(r);
  EXPECT_NE(r.Row(1, 3).find("A1"), std::string::npos);
  EXPECT_EQ(Bytes("work/surveyalpha.ANS"), "a1,a2,a3,*****\r\n");
  EXPECT_EQ(Bytes("work/surveyalpha.PTR"), fixture::Entry(0));
  EXPECT_EQ(Files(SetFiles("work/surveybeta")), beta);
  EXPECT_FALSE(Exists("work/SU7G6K~1.ANS"));
}

// Both sets complete, beta the target: a new design file whose name sorts
// before both changes no alias, so the next start opens beta's design over
// beta's answers and a save goes into surveybeta.ANS.
TEST_F(FileSetNames, AnAliasKeepsNamingItsSetWhenFilesComeAndGo) {
  Put("work/surveyalpha", Alpha(), {{"a1", "a2", "a3"}});
  const std::vector<std::string> alpha = Files(SetFiles("work/surveyalpha"));
  ASSERT_EQ(Run("6<DOWN><ENTER><ESC>y").exitCode, 0);
  ASSERT_EQ(Target(), kBeta);
  WriteFile("work/surveyaaa.DSN", fixture::DesignFile(Alpha()));
  TavroRun r = Run("1<DUMP>b3<ENTER>z<ENTER><ESC><ESC>y");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, "[ ID = 3 ]")) << crash::ScreensText(r);
  EXPECT_NE(r.Row(0, 3).find("B1"), std::string::npos);
  EXPECT_EQ(Records("work/surveybeta"), (std::vector<Record>{{"b1", "x"}, {"b2", "y"}, {"b3", "z"}}));
  EXPECT_EQ(Files(SetFiles("work/surveyalpha")), alpha);
}

// A target named by an alias that no longer names a survey: one stored under
// the numbering of an earlier version, and one whose stem met a second stem of
// the same letters and hash. Refused at the start and by every job; no file is
// made under the alias.
TEST_F(FileSetNames, ATargetWhoseAliasNamesNoSurveyIsRefused) {
  Put("work/surveyno18052", Alpha(), {{"a1", "a2", "a3"}});
  ASSERT_EQ(Run("6<DOWN><DOWN><ENTER><ESC>y").exitCode, 0);
  ASSERT_EQ(Target(), "D:\\SUI5HC~1.DSN");
  WriteFile("work/surveyno20460.DSN", fixture::DesignFile(Beta()));
  const std::vector<std::string> before = Files(SetFiles("work/surveyno18052"));
  for (const std::string& target : {std::string("D:\\SURVEY~2.DSN"), std::string("D:\\SUI5HC~1.DSN")}) {
    SCOPED_TRACE(target);
    WriteFile("prog/TAVRO.DEF", fixture::EnvironmentFile(target));
    TavroRun r = Run("135<ESC>y", {}, {{"TAVRO_DUMP_BEEPS", "1"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Shown(r, U8(u8"ファイル ") + target + U8(u8" がみつかりません。"))) << crash::ScreensText(r);
    EXPECT_FALSE(Shown(r, "[ ID =")) << crash::ScreensText(r);
    EXPECT_EQ(Files(SetFiles("work/surveyno18052")), before);
    const std::string stem = target.substr(3, 8);
    for (const char* ext : {".ANS", ".PTR", ".DSN"}) EXPECT_FALSE(Exists("work/" + stem + ext)) << ext;
  }
}

}  // namespace
