// Working files cannot be redirected: links planted at every working name are
// replaced, never written through, and never renamed into the place of a live
// file. A live file that is the user's own link keeps pointing at the current
// data after every job that replaces it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "crash_support.h"

namespace {

using crash::Design;
using crash::Record;
using crash::TwoItems;

namespace fs = std::filesystem;

class WorkingFiles : public crash::CrashTest {
 protected:
  // The set, a backup set X and a CSV file to import: what every job below needs.
  void InstallAll() {
    Install(TwoItems(), kRecords);
    fixture::Answers b = fixture::AnswerFiles({{"b1", "from"}, {"b2", "backup"}, {"b3", "set"}, {"b4", "!"}});
    WriteFile("work/X.BKF", fixture::DesignFile(TwoItems()));
    WriteFile("work/X.BKS", b.ptr);
    WriteFile("work/X.BKQ", b.ans);
    WriteFile("work/SAMPLE.CSV", "c1\r\nc2\r\nc3\r\n");
    std::error_code ec;
    fs::remove(dir + "/work/RESULT.TXT", ec);
  }
  std::vector<std::string> Outcome() const {
    return Files({"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR", "work/X.BKF", "work/X.BKS", "work/X.BKQ",
                  "work/RESULT.TXT", "work/SAMPLE.CSV", "prog/TAVRO.DEF"});
  }
  // Every name a job of tavro works under: the set's NAME.$$x, the backup's, the
  // result file's and the work file's, each a link to a file of its own outside
  // the data folder.
  void PlantLinks() {
    fs::create_directories(dir + "/victim");
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
      for (const char* base : {"work/SAMPLE.$$", "work/X.$$", "work/RESULT.$$", "prog/TEMPFILE.$$"})
        names.push_back(base + std::string(1, c));
    for (const char* n : {"prog/TEMPFILE.$$$", "prog/TEMPFILE.$$2", "prog/TEMPFILE.$$3", "work/SAMPLE.$$$"})
      names.push_back(n);
    victims.clear();
    for (const std::string& n : names) {
      std::string victim = dir + "/victim/" + std::to_string(victims.size());
      WriteFile("victim/" + std::to_string(victims.size()), "precious " + n);
      std::remove((dir + "/" + n).c_str());
      ASSERT_EQ(symlink(victim.c_str(), (dir + "/" + n).c_str()), 0) << n;
      victims.push_back(victim);
    }
  }
  ::testing::AssertionResult VictimsUntouched() const {
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir + "/victim")) {
      (void)e;
      ++files;
    }
    if (files != victims.size()) return ::testing::AssertionFailure() << files << " files in the victim folder";
    for (size_t i = 0; i < victims.size(); ++i) {
      std::string bytes = ReadFile("victim/" + std::to_string(i));
      if (bytes.rfind("precious ", 0) != 0 || bytes.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "victim " << i << " now holds: " << bytes.substr(0, 60);
    }
    for (const char* live : {"work/SAMPLE.DSN", "work/SAMPLE.ANS", "work/SAMPLE.PTR", "work/RESULT.TXT"}) {
      struct stat st;
      if (lstat((dir + "/" + live).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return ::testing::AssertionFailure() << live << " is no regular file";
    }
    return ::testing::AssertionSuccess();
  }
  void RemoveLinks() {
    for (const auto& e : fs::directory_iterator(work))
      if (e.is_symlink()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(prog))
      if (e.is_symlink()) fs::remove(e.path());
  }

  const std::vector<Record> kRecords = {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}};
  std::vector<std::string> victims;
};

// The jobs that write working files, each by its keys from the main menu back to
// the quit question.
struct Job {
  const char* what;
  std::string keys;
};
const std::string kToRecord2 = "1<F3><BS><BS><BS>2<ENTER>";
const Job kJobs[] = {
    {"clean-up", "33y<ESC><ESC>y"},
    {"backup", "31X<ENTER>y<ESC><ESC>y"},
    {"restore", "32<BS>X<ENTER>y<ESC><ESC>y"},
    {"CSV export", "34<ENTER>y<ENTER><ENTER><F1><F10><ESC><ESC>y"},
    {"CSV import", "35<ENTER><ENTER><ENTER><F1><F10>y<ESC><ESC>y"},
    {"design change", "52<S-ENTER>Myn<ESC>y"},
    {"design change keeping the old set", "52<S-ENTER>Myy<ESC>y"},
    {"records inserted (f4)", kToRecord2 + "<F4><BS>2<ENTER><ESC><ESC>y"},
    {"a record deleted (f5)", kToRecord2 + "<F5>y<ESC><ESC>y"},
    {"a record that grew", kToRecord2 + "<DOWN><DEL>" + std::string(30, 'g') + "<ESC><ESC>y"},
    {"simple tabulation into RESULT.TXT", "S1<BS>1<ENTER><ENTER>3<ENTER><DOWN><F1><F10><ENTER><ESC>y"},
    {"pointer rebuild", "O<ENTER><ENTER>y<ESC><ESC>y"},
};

// Each job once as it runs in a clean folder, once with the links planted: the
// same files come out, and no file a link leads to has changed or appeared.
TEST_F(WorkingFiles, LinksPlantedAtEveryWorkingNameAreNeverFollowed) {
  for (const Job& j : kJobs) {
    SCOPED_TRACE(j.what);
    RemoveLinks();
    InstallAll();
    TavroRun clean = Run(j.keys);
    ASSERT_EQ(clean.exitCode, 0) << crash::ScreensText(clean);
    const std::vector<std::string> expected = Outcome();
    InstallAll();
    PlantLinks();
    TavroRun r = Run(j.keys);
    EXPECT_EQ(r.exitCode, 0) << crash::ScreensText(r);
    EXPECT_TRUE(VictimsUntouched());
    EXPECT_EQ(Outcome(), expected) << crash::ScreensText(r);
    EXPECT_TRUE(Consistent());
  }
}

// NAME.ANS is the user's own link to a file kept elsewhere, on this file system
// and on another: every job that replaces the answer file replaces the file the
// link leads to, and the link stays.
TEST_F(WorkingFiles, AUsersOwnLinkAsTheAnswerFileKeepsPointingAtTheCurrentData) {
  std::vector<std::string> places = {dir + "/elsewhere"};
  const std::string other = runBase == "/tmp" ? "/dev/shm" : "/tmp";
  struct stat a, b;
  if (stat(runBase.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev != b.st_dev) {
    char tmpl[64];
    std::snprintf(tmpl, sizeof tmpl, "%s/tvlinkXXXXXX", other.c_str());
    if (mkdtemp(tmpl)) places.push_back(tmpl);
  }
  for (const std::string& place : places) {
    fs::create_directories(place);
    const std::string real = place + "/answers.ans";
    for (const Job& j : kJobs) {
      SCOPED_TRACE(std::string(j.what) + " with the answers in " + place);
      InstallAll();
      ASSERT_EQ(Run(j.keys).exitCode, 0);
      const std::vector<std::string> expected = Outcome();
      InstallAll();
      fs::copy_file(work + "/SAMPLE.ANS", real, fs::copy_options::overwrite_existing);
      fs::remove(work + "/SAMPLE.ANS");
      ASSERT_EQ(symlink(real.c_str(), (work + "/SAMPLE.ANS").c_str()), 0);
      TavroRun r = Run(j.keys);
      EXPECT_EQ(r.exitCode, 0) << crash::ScreensText(r);
      EXPECT_EQ(Outcome(), expected) << crash::ScreensText(r);
      EXPECT_TRUE(fs::is_symlink(work + "/SAMPLE.ANS"));
      EXPECT_EQ(fs::read_symlink(work + "/SAMPLE.ANS"), real);
      EXPECT_EQ(Bytes("work/SAMPLE.ANS"), expected[1]);
      // Nothing of ours is left beside the file it leads to.
      size_t files = 0;
      for (const auto& e : fs::directory_iterator(place)) files += e.path().filename() != "answers.ans";
      EXPECT_EQ(files, 0u);
      fs::remove(work + "/SAMPLE.ANS");
    }
    if (place != dir + "/elsewhere") fs::remove_all(place);
  }
}

}  // namespace
