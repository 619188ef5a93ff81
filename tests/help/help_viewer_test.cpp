// The viewer against the screen planes themselves: what it leaves behind when it
// closes, and when it does not open at all.
#include "help/help_viewer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "tests/ui/ui_test_support.h"
#include "ui/program_paths.h"

namespace {

namespace fs = std::filesystem;

using Page = std::vector<std::string>;

class HelpViewerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/help-viewer.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    InitDrives(dir);
    homeDir = "D:\\";
    programDirectory = "D:\\";
    programName = "TAVRO";
    helpLocked = false;
    HeapInit(0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // D:\TAVRO.HLP made by pagebind from the pages.
  void MakeHelp(const std::vector<Page>& pages) {
    std::string source;
    for (const Page& page : pages) {
      for (const std::string& line : page) source += line + "\r\n";
      source += "/P\r\n";
    }
    std::ofstream(dir + "/help.txt", std::ios::binary) << source;
    std::string program = PAGEBIND_EXE, text = dir + "/help.txt", help = dir + "/TAVRO.HLP";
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
    ASSERT_TRUE(fs::exists(help));
  }
  // A menu page leading to a long text page, so that a visit opens a menu, scrolls
  // text and turns pages.
  void MakeMenuAndText() {
    Page text;
    for (int i = 1; i <= 40; ++i) text.push_back("text line " + std::to_string(i));
    MakeHelp({{"/MENU", "Contents", "A) text    /2", "B) close"}, text});
  }
  // Every cell different, a window frame and a panel of the caller's own.
  void BusyScreen() {
    PaintBackground();
    for (int i = 0; i < kScreenCells; ++i) {
      gScreen.chars[i] = static_cast<uint16_t>('!' + i % 90);
      gScreen.attrs[i] = static_cast<uint16_t>(0x21 + (i % 7) * 0x20 + (i % 3) * 4);
    }
    OpenWindow(20, 8, 60, 14, " caller ", "", 1);
    PushPanel(20, 8, 60, 14);
    GotoXY(33, 11);
    SetCursorShape(2);
  }
  std::string dir;
};

struct PlanesAndState {
  std::vector<uint16_t> chars, attrs;
  std::vector<uint8_t> pixels;
  std::vector<PanelRect> panels;
  int depth, cursorX, cursorY, shape;
  size_t heapFree;
  bool operator==(const PlanesAndState&) const = default;
};

PlanesAndState Snapshot() {
  PlanesAndState s;
  s.chars.assign(gScreen.chars, gScreen.chars + kScreenCells);
  s.attrs.assign(gScreen.attrs, gScreen.attrs + kScreenCells);
  s.pixels.assign(gGraph.px, gGraph.px + sizeof gGraph.px);
  s.panels = PanelRects();
  s.depth = SaveStackDepth();
  s.cursorX = WhereX();
  s.cursorY = WhereY();
  s.shape = CursorShape();
  s.heapFree = HeapFreeBytes();
  return s;
}

TEST_F(HelpViewerTest, EverythingUnderTheViewerComesBackWhenItCloses) {
  MakeMenuAndText();
  struct Case {
    const char* name;
    int lines;
    int savesBefore;  // pop-ups already open; 10 leaves the save stack no room
  } cases[] = {{"25 lines", 25, 0}, {"20 lines", 20, 0}, {"full save stack", 25, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLineMode(c.lines);
    BusyScreen();
    for (int i = 0; i < c.savesBefore; ++i) ASSERT_TRUE(SaveRect(70, 2 + i, 72, 2 + i));
    PlanesAndState before = Snapshot();
    // Into the text, a few lines down, back to the menu by BS, out by its close
    // choice; the key after that is the caller's.
    Keys("A<DOWN><DOWN><DOWN><BS>Bz");
    ShowHelp(1);
    EXPECT_EQ(ReadRawKey(), 'z');
    EXPECT_FALSE(helpLocked);
    PlanesAndState after = Snapshot();
    EXPECT_TRUE(after.chars == before.chars);
    EXPECT_TRUE(after.attrs == before.attrs);
    EXPECT_TRUE(after.pixels == before.pixels);
    EXPECT_TRUE(after.panels == before.panels);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_EQ(after.cursorX, before.cursorX);
    EXPECT_EQ(after.cursorY, before.cursorY);
    EXPECT_EQ(after.shape, before.shape);
    EXPECT_EQ(after.heapFree, before.heapFree);
    for (int i = 0; i < c.savesBefore; ++i) RestoreRect();
    PopPanel();
  }
}

// The counter on the title row of a viewer opened over a framed window: the
// window's side line crosses the row, but not between the counter's words.
TEST_F(HelpViewerTest, TheTitleRowShowsTheCounterClean) {
  OpenWindow(30, 2, 43, 10, "", "", 1);  // its right side: column 44, rows 2 to 10
  OpenWindow(5, 5, 76, 22, " title ", "", 1);
  ASSERT_NE(AttrAt(44, 4) & kAttrVLine, 0);  // the top line keeps the side line
  ShowOnTitleRow(4, "Page  12 / 88        ");
  EXPECT_EQ(Row(4).substr(33, 13), "Page  12 / 88");
  for (int col = 34; col <= 54; ++col) EXPECT_EQ(AttrAt(col, 4) & kAttrVLine, 0) << col;
  EXPECT_EQ(AttrAt(44, 4), AttrAt(43, 4));  // the plain top line
  EXPECT_NE(AttrAt(44, 3) & kAttrVLine, 0);  // above the row the side line stands
}

TEST_F(HelpViewerTest, DoesNotOpenWithoutAFileAPageOrMemory) {
  struct Case {
    const char* name;
    const char* fileBytes;  // nullptr: no help file at all
    int page;
    size_t heapBudget;      // 0: the usual one
  } cases[] = {
      {"no help file", nullptr, 1, 0},
      {"header not a number", "12x\r\n", 1, 0},
      {"page table cut short", "3 24 25\r\n", 1, 0},
      {"page beyond the last", "", 2, 0},
      {"page 0", "", 0, 0},
      {"too little memory", "", 1, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir + "/TAVRO.HLP");
    if (c.fileBytes == nullptr) {
    } else if (*c.fileBytes != '\0') {
      std::ofstream(dir + "/TAVRO.HLP", std::ios::binary) << c.fileBytes;
    } else {
      MakeHelp({{"the only page"}});
    }
    HeapInit(c.heapBudget);
    BusyScreen();
    PlanesAndState before = Snapshot();
    // The key is still there for the screen the viewer was called from.
    Keys("x");
    ShowHelp(c.page);
    EXPECT_EQ(ReadRawKey(), 'x');
    PlanesAndState after = Snapshot();
    EXPECT_TRUE(after.chars == before.chars);
    EXPECT_TRUE(after.attrs == before.attrs);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_FALSE(helpLocked);
    PopPanel();
  }
  HeapInit(0);
}

TEST_F(HelpViewerTest, TheHomeDirectoryIsAskedFirst) {
  fs::create_directories(dir + "/home");
  homeDir = "D:\\HOME\\";
  EXPECT_EQ(HelpFileName(), "D:\\TAVRO.HLP");  // not at home: beside the program
  std::ofstream(dir + "/home/TAVRO.HLP") << "1 24 25\r\n";
  EXPECT_EQ(HelpFileName(), "D:\\HOME\\TAVRO.HLP");
  programName = "OTHER";
  EXPECT_EQ(HelpFileName(), "D:\\OTHER.HLP");  // the file is named after the program
}

}  // namespace
