// The help viewer driven by key scripts from the main menu (help page 1), on help
// files that pagebind builds into the run folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

using Page = std::vector<std::string>;

// The programs and the shipped help file lie side by side in the build.
std::string BuiltFile(const std::string& name) { return (fs::path(TavroProgram()).parent_path() / name).string(); }

Page TextPage(const std::string& prefix, int lines) {
  Page page;
  for (int i = 1; i <= lines; ++i) page.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  return page;
}

class HelpViewerRun : public E2eTest {
 protected:
  // Writes the pages as a help source and has pagebind make `rel` (relative to the
  // run folder) out of it.
  void MakeHelp(const std::string& rel, const std::vector<Page>& pages) {
    std::string source;
    for (const Page& page : pages) {
      for (const std::string& line : page) source += line + "\r\n";
      source += "/P\r\n";
    }
    WriteFile("help.txt", source);
    fs::create_directories((fs::path(dir) / rel).parent_path());
    std::string program = BuiltFile("pagebind"), text = dir + "/help.txt", help = dir + "/" + rel;
    char* argv[] = {program.data(), text.data(), help.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(Exists(rel)) << "pagebind made no " << rel;
  }
  // Pages "page k" (k = 1 ... count), each one line.
  void MakeNumberedHelp(int count) {
    std::vector<Page> pages;
    for (int k = 1; k <= count; ++k) pages.push_back({"page " + std::to_string(k)});
    MakeHelp("prog/TAVRO.HLP", pages);
  }
  void TwentyLines() { WriteFile("prog/TAVSET.INI", "LINE0=20\r\n"); }
};

const std::string kTitleRow = U8(u8"     ＨＥＬＰ : 使用説明         ");

std::vector<std::string> WithoutClock(std::vector<std::string> rows) {
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

std::string TextRow(const std::string& text) { return "     " + text; }  // a line at column 6

TEST_F(HelpViewerRun, TheCounterShowsThePageOfAllAndRollKeysTurnPages) {
  MakeNumberedHelp(12);
  TavroRun r = Run("<HELP><ROLLUP><ROLLUP><DUMP><ROLLDOWN><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 3u);
  // The eight blanks after the count wipe what the loading notice left there.
  EXPECT_EQ(r.Row(0, 4), kTitleRow + "Page   3 / 12        " + std::string(26, ' '));
  EXPECT_EQ(RightTrimmed(r.Row(0, 5)), TextRow("page 3"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 4)), kTitleRow + "Page   2 / 12");
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), TextRow("page 2"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 22)),
            U8(u8"                   ↑↓:スクロ－ル R.UP:次頁 R.DOWN:前頁 BS:第１頁 ESC:終了"));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(HelpViewerRun, TwentyLinePageOnTwentyLineScreenScrollsToItsLastLineAndNoFurther) {
  TwentyLines();
  MakeHelp("prog/TAVRO.HLP", {TextPage("L", 20)});
  TavroRun r = Run("<HELP><DUMP><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DUMP><DOWN><DUMP><UP><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 5u);
  auto shows = [&](size_t dump, int firstLine) {
    SCOPED_TRACE(testing::Message() << "dump " << dump);
    EXPECT_EQ(RightTrimmed(r.Row(dump, 2)), kTitleRow + "Page   1 / 1");
    for (int row = 3; row <= 16; ++row) {
      int line = firstLine + row - 3;
      EXPECT_EQ(RightTrimmed(r.Row(dump, row)), TextRow((line < 10 ? "L0" : "L") + std::to_string(line)));
    }
    EXPECT_NE(r.Row(dump, 17).find(U8(u8"ESC:終了")), std::string::npos);
  };
  shows(0, 1);
  shows(1, 7);
  EXPECT_EQ(r.screens[2], r.screens[1]);  // a seventh ↓ does nothing
  shows(3, 6);
}

TEST_F(HelpViewerRun, RollUpOnTheLastPageAndBsOnTheFirstLeaveThePageAsItIs) {
  MakeHelp("prog/TAVRO.HLP", {TextPage("first ", 30), TextPage("second ", 30)});
  TavroRun r = Run(
      "<HELP><DOWN><DOWN><DUMP><BS><DUMP><ROLLDOWN><DUMP>"
      "<ROLLUP><DOWN><DUMP><ROLLUP><DUMP><BS><DUMP><ESC><ESC>y");
  ASSERT_EQ(r.screens.size(), 7u);  // the dumps and the screen at the end
  EXPECT_EQ(RightTrimmed(r.Row(0, 5)), TextRow("first 03"));
  EXPECT_EQ(r.screens[1], r.screens[0]);  // not even reloaded: the scroll stays
  EXPECT_EQ(r.screens[2], r.screens[0]);
  EXPECT_EQ(RightTrimmed(r.Row(3, 5)), TextRow("second 02"));
  EXPECT_EQ(r.screens[4], r.screens[3]);
  EXPECT_EQ(RightTrimmed(r.Row(5, 5)), TextRow("first 01"));
  EXPECT_EQ(RightTrimmed(r.Row(5, 4)), kTitleRow + "Page   1 / 2");
}

TEST_F(HelpViewerRun, MenuChoicesOpenTheirPageAndChoicesWithoutANumberClose) {
  std::vector<Page> pages = {{"/MENU", "目次", "A)十二頁へ          /12", "B)閉じる", "C)六頁ではない      /6  ",
                              "D)三頁へ            /3", "E)範囲外の頁        /40", "F)一番長い選択肢の頁へ /2"}};
  for (int k = 2; k <= 12; ++k) pages.push_back({"page " + std::to_string(k)});
  MakeHelp("prog/TAVRO.HLP", pages);
  TavroRun r = Run(
      "<HELP><DUMP><ENTER><DUMP><BS><DOWN><DOWN><DOWN><ENTER><DUMP>"  // 12, then 3 by the cursor
      "<BS><ROLLUP><DUMP><BS>B<DUMP>"                                 // R.UP leaves the menu for 2
      "<HELP>C<DUMP><HELP>E<DUMP><ESC><HELP><ESC><DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 9u);
  // The menu: as wide as its longest choice with the blank before it, so that
  // choice shows whole; centred in the window, one row down.
  EXPECT_EQ(RightTrimmed(r.Row(0, 4)), kTitleRow + "Page   1 / 12");
  EXPECT_EQ(RightTrimmed(r.Row(0, 6)), std::string(26, ' ') + U8(u8"目次"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 7)), std::string(27, ' ') + U8(u8"A)十二頁へ          /12"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 10)), std::string(27, ' ') + U8(u8"D)三頁へ            /3"));
  EXPECT_EQ(RightTrimmed(r.Row(0, 12)), std::string(27, ' ') + U8(u8"F)一番長い選択肢の頁へ /2"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 4)), kTitleRow + "Page  12 / 12");
  EXPECT_EQ(RightTrimmed(r.Row(1, 5)), TextRow("page 12"));
  EXPECT_EQ(RightTrimmed(r.Row(1, 7)), "");  // nothing left of the menu
  EXPECT_EQ(RightTrimmed(r.Row(2, 5)), TextRow("page 3"));
  EXPECT_EQ(RightTrimmed(r.Row(3, 5)), TextRow("page 2"));
  for (size_t dump : {4u, 5u, 7u}) {
    EXPECT_FALSE(r.ScreenHas(dump, kTitleRow)) << dump;
    EXPECT_TRUE(r.ScreenHas(dump, U8(u8" メインメニュー "))) << dump;
  }
  EXPECT_EQ(r.screens[5], r.screens[4]);
  // A choice naming a page the file does not have keeps the menu.
  EXPECT_EQ(r.screens[6], r.screens[0]);
  EXPECT_EQ(r.screens[7], r.screens[4]);
}

TEST_F(HelpViewerRun, HelpPressedInsideTheViewerIsIgnored) {
  MakeHelp("prog/TAVRO.HLP", {TextPage("line ", 30)});
  TavroRun r = Run("<DOWN><UP><DUMP><HELP><DOWN><DUMP><HELP><DUMP><ESC><DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 5u);
  EXPECT_EQ(r.screens[2], r.screens[1]);
  // One ESC closes it: no second viewer was opened underneath.
  EXPECT_EQ(r.screens[3], r.screens[0]);
}

TEST_F(HelpViewerRun, TheHomeDirectoryComesFirstElseTheProgramDirectory) {
  MakeHelp("prog/TAVRO.HLP", {{"beside the program"}});
  MakeHelp("home/TAVRO.HLP", {{"in the home folder"}});
  fs::create_directories(dir + "/bare");
  const std::string keys = "<HELP><DUMP><ESC><ESC>y";
  struct Case {
    std::map<std::string, std::string> env;
    const char* shown;
  } cases[] = {
      {{}, "beside the program"},
      {{{"TAVRO", dir + "/home"}}, "in the home folder"},
      {{{"QZ", dir + "/home"}}, "in the home folder"},
      {{{"TAVRO", dir + "/bare"}}, "beside the program"},
  };
  for (const Case& c : cases) {
    TavroRun r = Run(keys, {}, c.env);
    ASSERT_EQ(r.screens.size(), 2u) << c.shown;
    EXPECT_EQ(RightTrimmed(r.Row(0, 5)), TextRow(c.shown));
  }
}

TEST_F(HelpViewerRun, TheInstalledHelpFileComesAfterTheOneBesideTheProgram) {
  // share/tavro beside the program's folder: the run folder laid out as an installed tree.
  MakeHelp("share/tavro/TAVRO.HLP", {{"installed"}});
  const std::string keys = "<HELP><DUMP><ESC><ESC>y";
  TavroRun installed = Run(keys);
  ASSERT_EQ(installed.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(installed.Row(0, 5)), TextRow("installed"));
  MakeHelp("prog/TAVRO.HLP", {{"beside the program"}});
  TavroRun beside = Run(keys);
  ASSERT_EQ(beside.screens.size(), 2u);
  EXPECT_EQ(RightTrimmed(beside.Row(0, 5)), TextRow("beside the program"));
}

TEST_F(HelpViewerRun, TheScreenComesBackAsItWasOnBothLineModes) {
  std::vector<Page> pages = {{"/MENU", "目次", "A)二頁へ   /2", "B)閉じる"}, TextPage("x", 40)};
  MakeHelp("prog/TAVRO.HLP", pages);
  for (bool twenty : {false, true}) {
    if (twenty) TwentyLines();
    // Through a menu page and a scrolled text page, out by ESC; then by a menu choice.
    // The first key closes the message of the main menu that there is no target
    // yet; ↓↑ are that key here, so that only the viewer comes between the dumps.
    TavroRun r = Run("<DOWN><UP><DUMP><HELP>A<DOWN><DOWN><ROLLDOWN>B<DUMP><HELP><ESC><DUMP>");
    ASSERT_EQ(r.screens.size(), 4u) << twenty;
    EXPECT_TRUE(r.ScreenHas(0, U8(u8" メインメニュー ")));
    EXPECT_EQ(r.screens[1], r.screens[0]) << twenty;
    EXPECT_EQ(r.screens[2], r.screens[0]) << twenty;
    EXPECT_EQ(r.exitCode, 3);
  }
}

TEST_F(HelpViewerRun, WithoutAUsableHelpFileHelpChangesNothing) {
  for (const char* bytes : {"", "12x\r\n", "1 24\r\n"}) {
    if (*bytes) WriteFile("prog/TAVRO.HLP", bytes);
    // The key after HELP goes to the main menu, which asks whether to quit.
    TavroRun r = Run("<DOWN><UP><DUMP><HELP><DUMP>Q<DUMP>y");
    ASSERT_EQ(r.screens.size(), 4u) << bytes;
    // The message stood for a second: only the clock moved on.
    EXPECT_EQ(WithoutClock(r.screens[1]), WithoutClock(r.screens[0])) << bytes;
    EXPECT_TRUE(r.ScreenHas(2, U8(u8"終了しますか ? (y/n) "))) << bytes;
    EXPECT_EQ(r.exitCode, 0) << bytes;
  }
}

TEST_F(HelpViewerRun, TheShippedHelpFileOpensOnItsIndex) {
  std::error_code ec;
  fs::copy_file(BuiltFile("TAVRO.HLP"), prog + "/TAVRO.HLP", ec);
  ASSERT_FALSE(ec) << ec.message();
  TavroRun r = Run("<DOWN><UP><DUMP><HELP><DUMP>A<DUMP><ESC><DUMP><ESC>y");
  ASSERT_EQ(r.screens.size(), 5u);
  EXPECT_NE(r.Row(1, 4).find("Page   1 / "), std::string::npos);
  EXPECT_TRUE(r.ScreenHas(1, U8(u8"メインメニュー")));
  EXPECT_NE(r.Row(2, 4).find("Page   2 / "), std::string::npos);
  EXPECT_EQ(r.screens[4], r.screens[0]);
}

}  // namespace
