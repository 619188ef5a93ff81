// End-to-end runs: tavro started headless in a scratch folder with a key script,
// its screens and the files it wrote read back afterwards.
//
// Layout of a run folder:
//   prog/   the program (a hard link to the built tavro) and its own files
//           (TAVRO.DEF, TAVSET.INI, TAVRO.HLP, TEMPFILE.$$$)
//   work/   the working folder tavro starts in: drive D:
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

struct TavroRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> screens;  // each dump: 25 rows of UTF-8
  std::string stdoutText;
  // Row y (1-based) of dump i; "" when there is no such dump.
  std::string Row(size_t dump, int y) const;
  // The last dump (the screen at the end of the run).
  const std::vector<std::string>& Last() const;
  // True when some row of dump i contains the text.
  bool ScreenHas(size_t dump, const std::string& text) const;
};

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs tavro with the key script (UTF-8, the key-script notation) and arguments.
  TavroRun Run(const std::string& keys, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {});
  TavroRun Run(const char8_t* keys, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {}) {
    return Run(std::string(reinterpret_cast<const char*>(keys)), args, env);
  }

  std::string dir;      // the run folder
  std::string prog;     // dir + "/prog"
  std::string work;     // dir + "/work"

  // Files of the run folder, by path relative to it.
  void WriteFile(const std::string& rel, const std::string& bytes);
  std::string ReadFile(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  // Copies a file or folder of the source tree (e.g. "examples") into the run folder.
  void CopyFromSource(const std::string& srcRel, const std::string& destRel);
};

// The text without its trailing spaces.
std::string RightTrimmed(const std::string& s);
// A u8"" literal as bytes: screens are UTF-8, while the program's narrow literals
// (and so "" in these files) are Shift-JIS.
std::string U8(const char8_t* s);
