// NAME.DEF (TAVRO.DEF beside the program): LoadEnvironment over any bytes, then
// the checks start-up makes of what it read (the target, the work drive), and
// a save and load again: the Environment tavro writes must read back the same.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "fuzz/fuzz_support.h"

namespace {

// A text kept in a field of its size.
void CheckCut(const Text& t, size_t most) {
  if (t.size() > most) std::abort();
}

struct Snapshot {
  Text dataDirectory, targetPath, tempPath;
  int entryBackground, cushion, separator;
  bool operator==(const Snapshot&) const = default;
};

// A text for the message: bytes outside printable ASCII as \xNN.
std::string Shown(const Text& t) {
  std::string out;
  for (unsigned char c : t) {
    char buf[8];
    std::snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    out += buf;
  }
  return out;
}

Snapshot Take() {
  return {Environment.dataDirectory, Environment.targetPath, Environment.tempPath,
          Environment.entryBackground, Definition.cushionLength, Definition.separator};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFresh("<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>");
  FuzzPut("TAVRO.DEF", std::string(reinterpret_cast<const char*>(data), size));
  FuzzPut("Q.DSN", "title\r\n0\r\n0\r\n25\r\n5\r\n,\r\n\r\n\r\n");
  LoadEnvironment();
  CheckCut(Environment.dataDirectory, 80);
  if (Environment.dataDirectory.empty() || Environment.dataDirectory.back() != '\\') std::abort();
  CheckCut(Environment.targetPath, 80);
  CheckCut(Environment.tempPath, 80);
  if (Environment.tempPath.empty()) std::abort();
  if (Definition.cushionLength < 0 || Definition.cushionLength > 255) std::abort();
  if (Environment.entryBackground != 0 && Environment.entryBackground != 1) std::abort();

  const Snapshot read = Take();
  CheckTarget();
  CheckWorkDrive();
  Environment.dataDirectory = read.dataDirectory;
  Environment.targetPath = read.targetPath;
  Environment.tempPath = read.tempPath;

  if (!SaveEnvironment()) return 0;
  LoadEnvironment();
  const Snapshot again = Take();
  if (!(again == read)) {
    std::fprintf(stderr, "the environment tavro wrote reads back otherwise:\n");
    for (const Snapshot* v : {&read, &again})
      std::fprintf(stderr, "  [%s] [%s] [%s] %d %d %d\n", Shown(v->dataDirectory).c_str(), Shown(v->targetPath).c_str(),
                   Shown(v->tempPath).c_str(), v->entryBackground, v->cushion, v->separator);
    std::abort();
  }
  return 0;
}
