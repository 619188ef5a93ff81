/*
 * Gives the tests CR LF text, raw file access, temporary folders and runs of the pagebind program
 * as a child process. A run writes the input to a file, forks, points the child's standard streams
 * at files, waits for it and reads the output back. Those files live in a ScratchDir, whose
 * destructor removes them after the result has been read.
 */
#include "tests/pagebind/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string Utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::string CrLfLines(std::initializer_list<std::string> lines) {
  return CrLfLines(std::vector<std::string>(lines));
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagebind-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable copy that ends in a NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = name.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // With the error_code overload a file system error is not thrown; an exception leaving a
  // destructor would end the test program.
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to let a test compare them with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

PagebindRun RunPagebindProgram(const std::string& dir, const std::vector<std::string>& args,
                               const std::string& input, const std::string& locale) {
  // Input and output go through files in a folder of their own, so the folder the
  // program works in holds only what it made.
  ScratchDir io;
  WriteBytes(io.File("stdin"), input);
  std::string outPath = io.File("stdout");
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(io.File("stdin").c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and does not flush stdio buffers, both of which the child
    // inherited from the test process.
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    // Both descriptors share one open file and its offset, so output and error text follow each
    // other instead of overwriting.
    dup2(out, 2);
    setenv("LC_ALL", locale.c_str(), 1);
    std::vector<char*> argv;
    std::string program = PAGEBIND_EXE;
    argv.push_back(program.data());
    // execv wants pointers to non-const char; the copies provide them and must live until the
    // call.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  PagebindRun run;
  int status = 0;
  // exitCode keeps its -1 if the fork or the wait fails or a signal ends the program. A child that
  // cannot set up or start the program gives 127.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadBytes(outPath);
  return run;
}
