// The key-script parser (TAVRO_KEYS): any text a user may hand tavro, then the
// keys it gives as the keyboard puts them into its buffer.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"
#include "ui/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool keysDefined = false;
  if (!keysDefined) {
    DefineProgramKeys();
    keysDefined = true;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseKeyScript(text, steps, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const ScriptStep& s : steps) {
    if (s.dump) continue;
    const KeyPress& k = s.key;
    if (k.key == PcKey::kChar) {
      if (k.text.empty() || k.text.size() > 2) std::abort();
      if ((k.text.size() == 2) != sjis::IsLead(static_cast<uint8_t>(k.text[0]))) std::abort();
    }
    PushKeyPress(k);
  }
  TakePendingKeys();
  return 0;
}
