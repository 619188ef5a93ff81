// The kana-to-kanji dictionary of the input front end: any file named by FEPDIC=
// (SKK dictionaries in EUC-JP) read and looked up, the lookups taken from the
// readings the file itself holds, so that they meet its entries.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ui/kanji_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFresh("");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzPut("SKK-JISYO", bytes);
  UseDictionaryFiles({});
  UseDictionaryFiles({FuzzDir() + "/SKK-JISYO"});
  LoadDictionary();
  // The readings of the first lines, converted as the file's own text.
  size_t start = 0;
  for (int line = 0; line < 8 && start < bytes.size(); ++line) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string entry = bytes.substr(start, end - start);
    start = end + 1;
    Text reading;
    EucJpToShiftJis(entry.substr(0, entry.find(' ')), reading);
    for (const Text& c : LookupReading(reading))
      if (c.empty()) std::abort();
    ConversionCandidates(reading);
    ConversionCandidates(reading, reading.size() / 2);
  }
  return 0;
}
