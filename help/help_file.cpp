/*
 * Reads a help file in two steps: ReadHelpIndex turns the header into a table of block numbers,
 * and ReadHelpPage uses that table to seek to one page and split its bytes into line slots.
 * HelpPageLineCount then works on the slots alone. The table is all that links the calls, so it
 * must come from the same file as the page.
 */
#include "help/help_file.h"

#include "platform/host_files.h"

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The next white-space separated decimal number of the header, as a 16-bit value.
// A number must end at white space or at the end of the file ("12x" is no number).
bool ReadHeaderNumber(HostReader& f, int& value) {
  int c;
  do c = f.GetByte();
  while (c != -1 && IsBlank(c));
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = f.GetByte();
  }
  long magnitude = 0;
  int digits = 0;
  for (; c >= '0' && c <= '9'; c = f.GetByte(), ++digits) {
    magnitude = magnitude * 10 + (c - '0');
    // Checked after each digit, so a long run of digits cannot overflow. 32768 passes here because
    // -32768 is valid; +32768 is refused below.
    if (magnitude > 32768) return false;
  }
  if (digits == 0 || (c != -1 && !IsBlank(c))) return false;
  long v = negative ? -magnitude : magnitude;
  if (v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

HelpReadStatus ReadHelpIndex(const std::string& hostPath, HelpIndex& index) {
  index = HelpIndex{};
  HostReader f;
  if (!f.Open(hostPath)) return kHelpNotFound;
  int n = 0;
  bool ok = ReadHeaderNumber(f, n) && n >= 0 && n <= kHelpMaxPages;
  // With n = 100 the last entry is pageStart[101], the end of the array.
  for (int k = 1; ok && k <= n + 1; ++k) ok = ReadHeaderNumber(f, index.pageStart[k]);
  if (!ok) {
    index = HelpIndex{};
    return kHelpBroken;
  }
  index.pageCount = n;
  return kHelpReadOk;
}

HelpReadStatus ReadHelpPage(const std::string& hostPath, const HelpIndex& index, int page,
                            HelpPage& out) {
  out = HelpPage{};
  if (page < 1 || page > index.pageCount) return kHelpBroken;
  int first = index.pageStart[page];
  int after = index.pageStart[page + 1];
  // Equal bounds are allowed: the page has no blocks and its slots stay empty.
  if (first < 0 || after < first) return kHelpBroken;
  HostReader f;
  if (!f.Open(hostPath)) return kHelpNotFound;
  bool ok = f.Seek(static_cast<int64_t>(first) * kHelpBlockSize);
  int slot = 1;
  for (int block = first; ok && block < after; ++block) {
    unsigned char bytes[kHelpBlockSize];
    size_t got = f.Read(bytes, sizeof bytes);
    // A short block ends the loop only after its bytes are stored.
    ok = got == sizeof bytes;
    for (size_t i = 0; i < got; ++i) {
      unsigned char b = bytes[i];
      if (b == '\r') {
        if (slot < kHelpLastFilledSlot) ++slot;
      } else if (b != '\n' && out.line[slot].size() < static_cast<size_t>(kHelpSlotBytes)) {
        out.line[slot] += static_cast<char>(b);
      }
    }
  }
  return ok ? kHelpReadOk : kHelpBroken;
}

int HelpPageLineCount(const HelpPage& page) {
  for (int i = 1; i <= kHelpLineSlots; ++i) {
    const std::string& line = page.line[i];
    // "/P" in slot 5 gives 4, in slot 1 gives 0.
    if (line.size() >= 2 && line[0] == '/' && line[1] == 'P') return i - 1;
  }
  return kHelpLastFilledSlot;
}
