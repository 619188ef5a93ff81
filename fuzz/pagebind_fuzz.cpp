// pagebind over any help text, run as from the shell with both names given and
// no answers on its standard input. When it makes a help file, tavro's own reader
// of help files must find in it exactly the pages of the text (of its Shift-JIS
// form, for a UTF-8 text); when it refuses the text, no help file may be left.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "pagebind/pagebind_run.h"
#include "pagebind/source_charset.h"
#include "pagebind/source_text.h"

namespace {

std::string gDir;

void Start() {
  const char* base = std::getenv("TMPDIR");
  std::string root = base && *base ? base : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  std::string tmpl = root + "/pagebind-fuzz.XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  gDir = tmpl;
  std::atexit([] {
    unlink((gDir + "/TEXT.TXT").c_str());
    unlink((gDir + "/TEXT.HLP").c_str());
    rmdir(gDir.c_str());
  });
  // No answers (a question reads the end of the input), and the console's
  // messages go nowhere: libFuzzer reports on stderr.
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
}

// The pages of the text as the help file must hold them: each page's lines
// before its "/P" line.
std::vector<std::vector<std::string>> PagesOf(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : lines) {
    if (IsPageEndLine(line)) pages.emplace_back();
    else pages.back().push_back(line);
  }
  pages.pop_back();  // what follows the last "/P" line is no page
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gDir.empty()) Start();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string textName = gDir + "/TEXT.TXT", helpName = gDir + "/TEXT.HLP";
  unlink(helpName.c_str());
  std::ofstream(textName, std::ios::binary | std::ios::trunc) << text;
  int code = RunPagebind({textName, helpName});
  if (code != kExitDone) std::abort();

  std::string sjis = text;
  Utf8Fault fault;
  const bool convertible = !IsUtf8Text(text) || Utf8ToShiftJis(text, sjis, fault);
  const std::vector<std::string> lines = SplitSourceLines(sjis);
  HelpIndex index;
  HelpReadStatus status = ReadHelpIndex(helpName, index);
  if (status == kHelpNotFound) return 0;  // refused: nothing written
  if (!convertible) {
    std::fprintf(stderr, "a help file was made of a UTF-8 text without a Shift-JIS form\n");
    std::abort();
  }
  if (status != kHelpReadOk) {
    std::fprintf(stderr, "tavro cannot read the page table pagebind wrote\n");
    std::abort();
  }
  const auto pages = PagesOf(lines);
  if (index.pageCount != static_cast<int>(pages.size())) {
    std::fprintf(stderr, "the help file has %d pages, the text %zu\n", index.pageCount, pages.size());
    std::abort();
  }
  for (int k = 1; k <= index.pageCount; ++k) {
    HelpPage page;
    if (ReadHelpPage(helpName, index, k, page) != kHelpReadOk) {
      std::fprintf(stderr, "tavro cannot read page %d\n", k);
      std::abort();
    }
    const std::vector<std::string>& want = pages[static_cast<size_t>(k - 1)];
    int shown = HelpPageLineCount(page);
    bool same = shown == static_cast<int>(want.size());
    for (int i = 1; same && i <= shown; ++i) same = page.line[i] == want[static_cast<size_t>(i - 1)];
    if (!same) {
      std::fprintf(stderr, "page %d reads otherwise than the text has it\n", k);
      std::abort();
    }
  }
  return 0;
}
