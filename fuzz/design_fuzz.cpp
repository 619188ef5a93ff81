// NAME.DSN: LoadDesign over any bytes, with its messages shown on the headless
// screen. A design that loads is then read the way the screens read it (the
// rule fields, the labels) and saved and loaded again: what tavro writes of a
// design it accepted must read back as the same design.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/design_format.h"
#include "core/environment.h"
#include "core/rule_line.h"
#include "entry/item_label.h"
#include "fuzz/fuzz_support.h"
#include "platform/heap_arena.h"

namespace {

// A text cut to its field never keeps more, and a cut never leaves the first
// byte of a double-byte character at its end.
void CheckCut(const Text& t, size_t most, bool cut = false) {
  if (t.size() > most) std::abort();
  if (cut && !t.empty() && ByteClass(t, static_cast<int>(t.size())) == 1) std::abort();
}

void UseDesign() {
  const int n = Definition.itemCount;
  if (n < 0 || n > 512) std::abort();
  CheckCut(Definition.title, 80);
  CheckCut(Definition.backupName, 80);
  CheckCut(Definition.lastCsvExchange, 255);
  for (int i = 1; i <= n; ++i) {
    CheckCut(GetChainText(Definition.itemNames[i]), 255);
    Text rule = GetChainText(Definition.itemRules[i]);
    CheckCut(rule, 255);
    RuleSoundOn(rule);
    RuleInputType(rule);
    AllowedChars(rule);
    JumpSpec(rule);
    int flags = RuleCsvFlags(rule);
    if (flags < 0 || flags > 3) std::abort();
    TextAllowed(rule, "1\x82\xA0");
    int jump = JumpTarget(rule, "1", n);
    if (jump < 0 || jump > n) std::abort();
    ItemLabel(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input ending in 7F and a byte n is read with a heap of 64 n + 64 bytes.
  const size_t heap = size >= 2 && data[size - 1] == 0x7F ? 64 * static_cast<size_t>(data[size - 2]) + 64 : 0;
  FuzzFresh("<ESC><ESC><ESC><ESC><ESC><ESC><ESC><ESC>", heap);
  FuzzPut("Q.DSN", std::string(reinterpret_cast<const char*>(data), size));
  Environment.targetPath = "D:\\Q.DSN";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadTitle();
  CheckCut(Definition.title, 80, std::min(bytes.find_first_of("\r\n"), bytes.size()) > 80);
  LoadDesign();
  if (Environment.targetPath.empty()) return 0;
  UseDesign();

  const std::string first = DesignFileBytes(Definition);
  bool saved = false;
  SaveDesign(saved);
  if (!saved) return 0;
  // Read again in a fresh cycle of the main menu, whose heap holds nothing yet.
  ForgetChains(Definition.itemNames);
  ForgetChains(Definition.itemRules);
  HeapInit(heap ? heap : 8u << 20);
  LoadDesign();
  if (Environment.targetPath.empty()) {
    std::fprintf(stderr, "a design tavro wrote does not load again\n");
    std::abort();
  }
  if (DesignFileBytes(Definition) != first) {
    std::fprintf(stderr, "a design tavro wrote loads as another design\n");
    std::abort();
  }
  return 0;
}
