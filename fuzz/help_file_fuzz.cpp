// The help file (TAVRO.HLP): its page table and pages read by any bytes, then
// shown by the viewer, which a few keys chosen by the input lead through its
// text and menu pages.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "help/help_file.h"
#include "help/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = FuzzSplit(data, size, 2);
  static const char* const kKeys[] = {"<DOWN>", "<UP>", "<ROLLUP>", "<ROLLDOWN>", "<ENTER>", "<BS>", "<ESC>", "<C-X>"};
  std::string keys;
  for (size_t i = 0; i < parts[0].size() && i < 24; ++i) keys += kKeys[static_cast<uint8_t>(parts[0][i]) % 8];
  for (int i = 0; i < 8; ++i) keys += "<ESC>";
  FuzzFresh(keys);
  FuzzPut("TAVRO.HLP", parts[1]);
  const std::string host = FuzzDir() + "/TAVRO.HLP";

  HelpIndex index;
  if (ReadHelpIndex(host, index) == kHelpReadOk) {
    if (index.pageCount < 0 || index.pageCount > kHelpMaxPages) std::abort();
    for (int page = 0; page <= index.pageCount + 1; ++page) {
      HelpPage lines;
      ReadHelpPage(host, index, page, lines);
      for (int i = 1; i <= kHelpLineSlots; ++i)
        if (lines.line[i].size() > static_cast<size_t>(kHelpSlotBytes)) std::abort();
      int count = HelpPageLineCount(lines);
      if (count < 0 || count > kHelpLastFilledSlot) std::abort();
    }
  }
  ShowHelp(1);
  return 0;
}
