// The kept inputs of a fuzz target, each run once through the target as the
// fuzzer would run it, in the ordinary (GCC) builds: with the sanitizers of the
// sanitizer build, what the corpus reaches is checked on every test run without
// the clang build of the fuzzer itself.
//
//   fuzz_replay TARGET FILE_OR_FOLDER...
//
// A target that finds a fault aborts (the sanitizers, or its own checks); the
// input is named on standard error first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_targets.h"

namespace {

std::vector<std::filesystem::path> InputsOf(const char* arg) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  if (std::filesystem::is_directory(arg, ec)) {
    for (const auto& e : std::filesystem::directory_iterator(arg, ec))
      if (e.is_regular_file()) out.push_back(e.path());
    // In name order, so that a run goes the same way everywhere.
    std::sort(out.begin(), out.end());
  } else {
    out.push_back(arg);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const ReplayTarget* target = nullptr;
  for (const ReplayTarget& t : ReplayTargets())
    if (argc > 1 && std::string(argv[1]) == t.name) target = &t;
  if (!target) {
    std::fprintf(stderr, "usage: %s TARGET FILE_OR_FOLDER...; the targets:", argv[0]);
    for (const ReplayTarget& t : ReplayTargets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  size_t count = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& path : InputsOf(argv[i])) {
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
      }
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fprintf(stderr, "%s\n", path.c_str());
      target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  std::printf("%zu inputs replayed\n", count);
  return count > 0 ? 0 : 2;
}
