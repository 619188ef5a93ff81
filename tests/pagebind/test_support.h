// Helpers for the pagebind tests: a scratch folder, file bytes, and runs of the built
// pagebind program with its standard input fed and its console output captured.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

// UTF-8 bytes of a u8 literal (plain literals are Shift-JIS in this build), for
// comparing console output.
std::string Utf8(const char8_t* text);

// Lines joined, each ended with CR LF.
std::string CrLfLines(std::initializer_list<std::string> lines);
std::string CrLfLines(const std::vector<std::string>& lines);

struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
std::vector<std::string> FolderEntries(const std::string& path);  // sorted names

struct PagebindRun {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the pagebind program in `dir` with `args`, `input` as standard input and the
// locale `locale`.
PagebindRun RunPagebindProgram(const std::string& dir, const std::vector<std::string>& args,
                               const std::string& input, const std::string& locale = "C.UTF-8");
