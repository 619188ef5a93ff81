// The help pages that the HELP key opens on the target choice and the settings
// screen, entry by entry.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../ui/ui_test_support.h"
#include "core/environment.h"
#include "core/target_choice.h"
#include "platform/dos_drives.h"
#include "ui/program_paths.h"

namespace {

std::vector<int> pagesShown;
void RecordPage(int page) { pagesShown.push_back(page); }

class HelpPageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/envhelp.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    unsetenv("TAVRO_DRIVES");
    InitDrives(dir);
    programDirectory = "D:\\";
    homeDir = programDirectory;
    programName = "TAVRO";
    pagesShown.clear();
    SetHelpViewer(RecordPage);
  }
  void TearDown() override {
    SetHelpViewer(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_F(HelpPageTest, EachScreenOpensItsOwnPage) {
  // The list, then entries 1 (with its drive menu and directory chooser) to 5.
  Keys("<HELP>1<HELP><F1><HELP><ESC><HELP><F2><HELP><ESC><ESC>2<HELP><ESC>3<HELP><ESC>4<HELP><ESC>5<HELP><ESC><ESC>");
  EnvironmentSettings();
  EXPECT_EQ(pagesShown, (std::vector<int>{33, 34, 3, 34, 3, 35, 36, 37, 38}));
  pagesShown.clear();
  Keys("<HELP><F1><HELP><ESC><HELP><ESC>");
  ChooseTarget();
  EXPECT_EQ(pagesShown, (std::vector<int>{30, 3, 30}));
}

}  // namespace
