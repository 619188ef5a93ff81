// End-to-end runs: tavro started headless in a scratch folder with a key script,
// its screens and the files it wrote read back afterwards.
//
// Layout of a run folder:
//   prog/   the program (a hard link to the built tavro) and its own files
//           (TAVRO.DEF, TAVSET.INI, TAVRO.HLP, TEMPFILE.$$$); an empty TAVSET.INI
//           makes it a copy that keeps them there, as the build folder is
//   work/   the working folder tavro starts in: drive D:
//   userhome/  HOME of the runs, so that no run reaches the real one
#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The step of a crash sweep through its stopping points: every one, or with
// TAVRO_TEST_SWEEP_STRIDE=k every k-th one (1, 1 + k, 1 + 2k ...). The sanitizer
// build, where every run of the program takes several times as long, goes
// through a third of them (./test.sh).
inline int SweepStride() {
  const char* s = std::getenv("TAVRO_TEST_SWEEP_STRIDE");
  const int k = s ? std::atoi(s) : 1;
  return k >= 1 ? k : 1;
}

// The program the runs start: the one this build made, or the one
// TAVRO_E2E_PROGRAM names (./test.sh runs these tests once more against the
// sanitizer build's program, without building them there again).
std::string TavroProgram();

struct TavroRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> screens;  // each dump: 25 rows of UTF-8
  std::string stdoutText;
  std::string stderrText;   // Run's (the batch commands write their messages there)
  // Row y (1-based) of dump i; "" when there is no such dump.
  std::string Row(size_t dump, int y) const;
  // The last dump (the screen at the end of the run).
  const std::vector<std::string>& Last() const;
  // True when some row of dump i contains the text.
  bool ScreenHas(size_t dump, const std::string& text) const;
  // How many dumps show the text somewhere (with TAVRO_DUMP_BEEPS, the screens
  // of the one-second messages among them).
  int ScreensWith(const std::string& text) const;
};

// A tavro started without a key script: headless, its keys arriving through a
// pipe on its standard input as a terminal would send them ("\r" RETURN,
// "\x1bOP" F1, "\x1b[6~" Page Down), so that a test can act while it waits for
// a key: send it a signal, change its files behind its back, hang its input up.
struct LiveTavro {
  pid_t pid = -1;
  int keys = -1;        // the write end of the pipe; -1 once closed
  std::string screenFile;
};

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Where SetUp makes the run folder; a fixture may choose another file system
  // (a tmpfs, where the many synced writes of a crash sweep cost nothing).
  std::string runBase = "/tmp";

  // Runs tavro with the key script (UTF-8, the key-script notation) and arguments.
  TavroRun Run(const std::string& keys, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {});
  TavroRun Run(const char8_t* keys, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {}) {
    return Run(std::string(reinterpret_cast<const char*>(keys)), args, env);
  }

  // Starts tavro headless on a key pipe, in work/ as Run does. pid -1 on failure.
  LiveTavro Start(const std::map<std::string, std::string>& env = {});
  // Writes the keys into the pipe one by one, each once tavro has taken the one
  // before and sleeps in its key wait (at most a few seconds each), as a person
  // types. "" only waits. False when tavro did not get there.
  bool Type(LiveTavro& t, const std::string& terminalBytes);
  // Ends the run: the signal is sent (0: none), then the pipe is closed, as a
  // terminal that goes away; the exit code (128 + signal when killed) and the
  // screen at the end.
  TavroRun Finish(LiveTavro& t, int signal = 0);

  std::string dir;      // the run folder
  std::string prog;     // dir + "/prog"
  std::string work;     // dir + "/work"
  // The program Run and Start start (prog/tavro when empty), and the words put in
  // front of it (a command that starts it as another user).
  std::string program;
  std::vector<std::string> launcher;

  // Files of the run folder, by path relative to it.
  void WriteFile(const std::string& rel, const std::string& bytes);
  std::string ReadFile(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  // Copies a file or folder of the source tree (e.g. "examples") into the run folder.
  void CopyFromSource(const std::string& srcRel, const std::string& destRel);
  // The sample survey of examples/data in work/, the target of prog/TAVRO.DEF.
  void InstallSample();

 private:
  std::vector<std::string> ArgumentWords(const std::vector<std::string>& args) const;
  // The run's variables with HOME in the run folder, unless they name one.
  std::map<std::string, std::string> WithScratchHome(const std::map<std::string, std::string>& env) const;
};

// The environment of a run as "NAME=value" strings: ours without the variables
// that would change what tavro does, then the run's own.
std::vector<std::string> RunEnvironment(const std::map<std::string, std::string>& env);
// Whether the process sleeps in a wait for input (poll, select, a read of a
// pipe): tavro waiting for a key.
bool WaitsForKeys(pid_t pid);
// The screens dumped into a TAVRO_SCREEN file, each 25 rows.
std::vector<std::vector<std::string>> ReadScreenDumps(const std::string& hostPath);
// The text without its trailing spaces.
std::string RightTrimmed(const std::string& s);
// A u8"" literal as bytes: screens are UTF-8, while the program's narrow literals
// (and so "" in these files) are Shift-JIS.
std::string U8(const char8_t* s);
